#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "check/register_map.h"
#include "check_view/live_model.h"
#include "check_view/live_plot.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"
#include "live/can_trace.h"
#include "live/live_view.h"
#include "live/value_history.h"
#include "live/poll_runner.h"

class QTcpSocket;

namespace plexor::check_view {

// The configuration's registers with the values a gateway holds now: its
// twin (plexor-cli simulate of the open configuration, started by the
// window on free loopback ports and ended with it) or the device at the
// address of the communication parameters, read only after Connect. The
// polling runs on a worker thread; the window takes its results as they
// come and never waits for the network.
class TFLive final : public gui::BandedDialog {
  public:
    explicit TFLive(const gui::FormContext& context);
    ~TFLive() override;

    void Set_Lang() override;

    // The plexor-cli the twin runs on; beside the running program unless set.
    void set_cli_program(const QString& program) { cli_program_ = program; }

    // Starts the source chosen: the twin (then connects when it is up), or
    // the device after asking once for an address outside this computer.
    void connect_source();
    // Stops the polling and ends the twin.
    void disconnect_source();
    // Sends one line of the command language to the twin.
    void send_command(const QString& line);

    bool connected() const { return runner_ != nullptr; }
    // Per use of the map, whether its register is read each period.
    std::vector<bool> shown_uses() const;
    // The trace pane has joined the twin's bus.
    bool tracing() const { return trace_ != nullptr && trace_client_.raw(); }
    const live::LiveHeader& header() const { return header_; }
    const check::RegisterMap& map() const { return *map_; }
    LiveModel& model() { return *model_; }
    QTableView& live_view() { return *LV_Live_; }
    QRadioButton& twin_source() { return *RB_Twin_; }
    QRadioButton& device_source() { return *RB_Device_; }
    QLineEdit& address_field() { return *E_Address_; }
    QSpinBox& port_field() { return *SE_Port_; }
    QPushButton& connect_button() { return *Btn_Connect_; }
    QLineEdit& filter_field() { return *E_Filter_; }
    QCheckBox& only_changing() { return *CB_Only_Changing_; }
    QLineEdit& command_field() { return *E_Command_; }
    QLabel& state_label() { return *L_State_; }
    QLabel& lamps_label() { return *L_Lamps_; }
    QLabel& link_label() { return *L_Link_; }
    QPlainTextEdit& twin_output() { return *M_Twin_; }
    QPlainTextEdit& trace_output() { return *M_Trace_; }
    LivePlot& plot() { return *PB_Plot_; }
    // The plot follows the selected rows and the time.
    void show_plot();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build_body();
    void refresh();
    void start_twin();
    void stop_twin();
    void twin_output_ready();
    void start_polling(const std::string& host, std::uint16_t port);
    void start_trace(std::uint16_t port);
    void stop_trace();
    void trace_ready();
    void take_updates();
    void show_header();
    void show_link();
    void show_source();
    void visible_rows_changed();
    bool write(std::uint16_t address, std::uint16_t value);
    QString write_result_text(const live::WriteResult& result) const;
    const live::RegisterState* header_state(std::optional<std::uint16_t> address) const;

    const gui::GuiServices& services_;
    QString cli_program_;
    std::unique_ptr<check::RegisterMap> map_;
    live::LiveHeader header_;
    LiveModel* model_;
    LiveFilter* filter_;
    std::unique_ptr<live::PollRunner> runner_;
    QProcess* twin_ = nullptr;
    live::TwinPorts twin_ports_;
    QString twin_line_;  // standard output after its last whole line
    QString twin_ended_;
    std::string host_;
    std::uint16_t port_ = 0;
    std::optional<live::LinkChange> link_;
    std::map<std::uint16_t, live::RegisterState> header_states_;
    bool confirmed_address_ = false;  // the device's address outside this computer, this session
    bool confirmed_writes_ = false;   // writes to the device, this session
    std::map<live::WriteTag, std::uint16_t> writes_;
    QTimer tick_;
    live::ValueHistory history_;
    QTcpSocket* trace_ = nullptr;  // a socketcand client of the twin's bus
    live::SocketcandClient trace_client_;
    double trace_start_ = -1;  // the first frame's time, seconds

    QRadioButton* RB_Twin_ = nullptr;
    QRadioButton* RB_Device_ = nullptr;
    QLabel* L_Address_ = nullptr;
    QLineEdit* E_Address_ = nullptr;
    QLabel* L_Port_ = nullptr;
    QSpinBox* SE_Port_ = nullptr;
    QPushButton* Btn_Connect_ = nullptr;
    QLabel* L_Period_ = nullptr;
    QSpinBox* SE_Period_ = nullptr;
    QLabel* L_Link_ = nullptr;
    QLabel* L_State_ = nullptr;
    QLabel* L_Guarding_ = nullptr;
    QLabel* L_Lamps_ = nullptr;
    QLabel* L_Filter_ = nullptr;
    QLineEdit* E_Filter_ = nullptr;
    QCheckBox* CB_Only_Changing_ = nullptr;
    QTableView* LV_Live_ = nullptr;
    QLabel* L_Command_ = nullptr;
    QLineEdit* E_Command_ = nullptr;
    QPushButton* Btn_Send_ = nullptr;
    QLabel* L_Twin_ = nullptr;
    QPlainTextEdit* M_Twin_ = nullptr;
    QLabel* L_Trace_ = nullptr;
    QLabel* L_Plot_ = nullptr;
    LivePlot* PB_Plot_ = nullptr;
    QPlainTextEdit* M_Trace_ = nullptr;
};

}  // namespace plexor::check_view
