/*
 * Shows the registers of a configuration with live values, read over Modbus from a twin run as a
 * child process or from a device. For the twin, polling and the bus trace begin once its output
 * has named both ports. The poll runner announces results, and take_updates() fetches them on the
 * window's thread for the model, the plot history and the header. The rows in view decide which
 * registers are polled. Whether runner_, twin_ and trace_ are null is the window's state, so
 * show_source() and show_link() must follow a change of the first two.
 */
#include "check_view/live_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTcpSocket>
#include <QVBoxLayout>

#include "check_view/check_view_texts.h"
#include "check_view/live_texts.h"
#include "compiler/configuration.h"
#include "gui/child_process.h"
#include "gui/plain_text.h"
#include "gui/text_fit.h"
#include "live/libmodbus_client.h"

namespace plexor::check_view {

namespace {

constexpr int kClientWidth = 1100;
constexpr int kClientHeight = 720;
constexpr int kTickMs = 250;
// Waiting blocks the window's thread, and stop_twin() may wait twice: once after asking the twin
// to end and once after killing it, about six seconds at the longest.
constexpr int kTwinEndWaitMs = 3000;
constexpr live::LiveTime kResponseTimeout{1000};

QString lamp_colour(live::NodeLamp lamp) {
    switch (lamp) {
        case live::NodeLamp::Alive:
            return QStringLiteral("#1a9e1a");
        case live::NodeLamp::Lost:
            return QStringLiteral("#d01c1c");
        case live::NodeLamp::Unknown:
            break;
    }
    return QStringLiteral("#9a9a9a");
}

QLabel* buddied_label(QWidget* parent, const char* name, QWidget* buddy) {
    QLabel* label = gui::plain_label(parent, name);
    // With a buddy set, the label's shortcut key moves the focus to that field.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TFLive::TFLive(const gui::FormContext& context)
    : BandedDialog(context.ws, QSize(kClientWidth, kClientHeight), context.parent),
      services_(context.services),
      map_(std::make_unique<check::RegisterMap>()) {
    setObjectName(QString::fromUtf8("TFLive"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    model_ = new LiveModel(ws_.Lang_Table, this);
    // The model gets a plain pointer to the map that map_ owns. An empty map serves until
    // refresh() reads the configuration, so map_ is never null for the methods that index it.
    model_->set_map(map_.get());
    model_->set_write_handler(
        [this](std::uint16_t address, std::uint16_t value) { return write(address, value); });
    filter_ = new LiveFilter(this);
    // Every poll and every tick changes cells: a filter that looked at each
    // of them again would cost the interface thread milliseconds each time.
    // The filter is run again when a row first moves instead.
    filter_->setDynamicSortFilter(false);
    filter_->setSourceModel(model_);
    build_body();
    empty_button_row();
    button_row().addStretch(1);
    button_row().addWidget(&ok_button());
    cancel_button().hide();
    connect(&ok_button(), &QPushButton::clicked, this, &QDialog::accept);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (runner_)
            model_->tick(runner_->now());
        // Drawn on each tick as well, so that the plot's time moves on between polls and a new
        // selection appears within 250 ms.
        show_plot();
    });
    // Called by its qualified name because a constructor does not reach overrides in derived
    // classes. It sets texts on the widgets, so build_body() must have run.
    TFLive::Set_Lang();
}

TFLive::~TFLive() {
    // The sources are ended here by hand, while the members their callbacks use still exist.
    runner_.reset();
    stop_trace();
    if (twin_) {
        twin_->disconnect(this);
        stop_twin();
    }
}

void TFLive::build_body() {
    QWidget* body = &this->body();
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(16, 10, 16, 4);
    outer->setSpacing(6);

    auto* sources = new QHBoxLayout;
    sources->setSpacing(6);
    RB_Twin_ = new QRadioButton(body);
    RB_Twin_->setObjectName(QString::fromUtf8("RB_Twin"));
    // Set before the toggled signal is connected further down, so building the window does not
    // start a twin.
    RB_Twin_->setChecked(true);
    RB_Device_ = new QRadioButton(body);
    RB_Device_->setObjectName(QString::fromUtf8("RB_Device"));
    E_Address_ = new QLineEdit(body);
    E_Address_->setObjectName(QString::fromUtf8("E_Address"));
    E_Address_->setMaximumWidth(140);
    L_Address_ = buddied_label(body, "L_Address", E_Address_);
    SE_Port_ = new QSpinBox(body);
    SE_Port_->setObjectName(QString::fromUtf8("SE_Port"));
    // Port 0 is left out, and the upper limit makes the cast to 16 bits in connect_source()
    // lossless.
    SE_Port_->setRange(1, 65535);
    L_Port_ = buddied_label(body, "L_Port", SE_Port_);
    Btn_Connect_ = new QPushButton(body);
    Btn_Connect_->setObjectName(QString::fromUtf8("Btn_Connect"));
    // Push buttons in a dialog are auto-default, so without this Enter pressed elsewhere could
    // trigger the button.
    Btn_Connect_->setAutoDefault(false);
    SE_Period_ = new QSpinBox(body);
    SE_Period_->setObjectName(QString::fromUtf8("SE_Period"));
    SE_Period_->setRange(20, 60000);
    SE_Period_->setSingleStep(50);
    SE_Period_->setValue(200);
    L_Period_ = buddied_label(body, "L_Period", SE_Period_);
    sources->addWidget(RB_Twin_);
    sources->addSpacing(12);
    sources->addWidget(RB_Device_);
    sources->addWidget(L_Address_);
    sources->addWidget(E_Address_);
    sources->addWidget(L_Port_);
    sources->addWidget(SE_Port_);
    sources->addSpacing(12);
    sources->addWidget(Btn_Connect_);
    sources->addStretch(1);
    sources->addWidget(L_Period_);
    sources->addWidget(SE_Period_);
    outer->addLayout(sources);

    L_Link_ = gui::plain_label(body, "L_Link");
    L_Link_->setWordWrap(true);
    L_Link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(L_Link_);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    L_State_ = gui::plain_label(body, "L_State");
    QFont bold = L_State_->font();
    bold.setBold(true);
    L_State_->setFont(bold);
    L_Guarding_ = gui::plain_label(body, "L_Guarding");
    L_Lamps_ = new QLabel(body);
    L_Lamps_->setObjectName(QString::fromUtf8("L_Lamps"));
    // This label takes markup for its coloured dots, which is why show_header() escapes the words
    // it puts in.
    L_Lamps_->setTextFormat(Qt::RichText);
    L_Lamps_->setWordWrap(true);
    header->addWidget(L_State_);
    header->addSpacing(24);
    header->addWidget(L_Guarding_);
    header->addWidget(L_Lamps_, 1);
    outer->addLayout(header);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    E_Filter_ = new QLineEdit(body);
    E_Filter_->setObjectName(QString::fromUtf8("E_Filter"));
    E_Filter_->setClearButtonEnabled(true);
    E_Filter_->setMinimumWidth(220);
    L_Filter_ = buddied_label(body, "L_Filter", E_Filter_);
    CB_Only_Changing_ = new QCheckBox(body);
    CB_Only_Changing_->setObjectName(QString::fromUtf8("CB_Only_Changing"));
    filters->addWidget(L_Filter_);
    filters->addWidget(E_Filter_);
    filters->addSpacing(12);
    filters->addWidget(CB_Only_Changing_);
    filters->addStretch(1);
    outer->addLayout(filters);

    LV_Live_ = new QTableView(body);
    // A list to read, not a grid to fill: Tab leaves it, the arrows move in it.
    LV_Live_->setTabKeyNavigation(false);
    LV_Live_->setObjectName(QString::fromUtf8("LV_Live"));
    // The view's rows are rows of the filter. They must go through mapToSource() before they index
    // map_->uses, as show_plot() and shown_uses() do.
    LV_Live_->setModel(filter_);
    LV_Live_->setSortingEnabled(true);
    LV_Live_->sortByColumn(LiveModel::Address, Qt::AscendingOrder);
    LV_Live_->setSelectionBehavior(QAbstractItemView::SelectItems);
    LV_Live_->setSelectionMode(QAbstractItemView::SingleSelection);
    // F2, a double click or typing edits a read-write value; Enter writes.
    LV_Live_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    LV_Live_->setWordWrap(false);
    LV_Live_->verticalHeader()->hide();
    LV_Live_->horizontalHeader()->setStretchLastSection(true);
    auto* split = new QSplitter(Qt::Horizontal, body);
    split->setObjectName(QString::fromUtf8("SP_Live"));
    split->setChildrenCollapsible(false);
    split->addWidget(LV_Live_);
    auto* plot_side = new QWidget(split);
    auto* plot_column = new QVBoxLayout(plot_side);
    plot_column->setContentsMargins(0, 0, 0, 0);
    plot_column->setSpacing(2);
    PB_Plot_ = new LivePlot(plot_side);
    L_Plot_ = gui::plain_label(plot_side, "L_Plot");
    plot_column->addWidget(L_Plot_);
    plot_column->addWidget(PB_Plot_, 1);
    split->addWidget(plot_side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);

    auto* command = new QHBoxLayout;
    command->setSpacing(6);
    E_Command_ = new QLineEdit(body);
    E_Command_->setObjectName(QString::fromUtf8("E_Command"));
    L_Command_ = buddied_label(body, "L_Command", E_Command_);
    Btn_Send_ = new QPushButton(body);
    Btn_Send_->setObjectName(QString::fromUtf8("Btn_Send"));
    Btn_Send_->setAutoDefault(false);
    command->addWidget(L_Command_);
    command->addWidget(E_Command_, 1);
    command->addWidget(Btn_Send_);
    outer->addLayout(command);

    // The bus as a socketcand client sees it, and what the twin says.
    const auto pane = [&](const char* name, int share, QLabel*& label, const char* label_name,
                          QPlainTextEdit*& edit, QHBoxLayout* row) {
        edit = new QPlainTextEdit(body);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setReadOnly(true);
        // The oldest lines drop out beyond 2000, so a twin or a busy bus left running does not
        // fill the memory.
        edit->setMaximumBlockCount(2000);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Seven lines of the window's font and 10 pixels for the frame: a line spacing of 16 gives
        // 122 pixels.
        edit->setFixedHeight(fontMetrics().lineSpacing() * 7 + 10);
        label = buddied_label(body, label_name, edit);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(label);
        column->addWidget(edit);
        row->addLayout(column, share);
    };
    auto* panes = new QHBoxLayout;
    panes->setSpacing(12);
    pane("M_Trace", 3, L_Trace_, "L_Trace", M_Trace_, panes);
    pane("M_Twin", 2, L_Twin_, "L_Twin", M_Twin_, panes);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    M_Trace_->setFont(fixed);
    outer->addLayout(panes);

    // The two radio buttons exclude each other, so listening to one catches both changes.
    // Switching to the twin connects at once if the window is visible; switching to the device
    // waits for the button, so that the address can be edited first.
    connect(RB_Twin_, &QRadioButton::toggled, this, [this](bool twin) {
        disconnect_source();
        show_source();
        if (twin && isVisible())
            connect_source();
    });
    connect(Btn_Connect_, &QPushButton::clicked, this, [this] {
        // Either pointer counts as running: a twin exists for a while before its polling starts,
        // and the button can stop it then too.
        if (runner_ || twin_)
            disconnect_source();
        else
            connect_source();
    });
    connect(SE_Period_, &QSpinBox::valueChanged, this, [this](int period) {
        // A running poll takes the new period at once; without one, start_polling() reads it from
        // the box.
        if (runner_)
            runner_->set_period(live::LiveTime{period});
    });
    connect(E_Filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->set_text(text);
        visible_rows_changed();
    });
    connect(CB_Only_Changing_, &QCheckBox::toggled, this, [this](bool only) {
        filter_->set_only_changing(only);
        visible_rows_changed();
    });
    // The rows in view are the ones read.
    connect(LV_Live_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { visible_rows_changed(); });
    // Sorting puts other registers into view without moving the scroll bar, so the poll list is
    // renewed here as well.
    connect(filter_, &QAbstractItemModel::layoutChanged, this, [this] { visible_rows_changed(); });
    connect(Btn_Send_, &QPushButton::clicked, this, [this] { send_command(E_Command_->text()); });
}

void TFLive::Set_Lang() {
    const language::LangTable& texts = ws_.Lang_Table;
    setWindowTitle(live_text(texts, kLiveCaption));
    sw_desc().setText(live_text(texts, kLiveDescription));
    gui::set_caption(ok_button(), live_text(texts, kLiveClose));
    gui::set_caption(*RB_Twin_, live_text(texts, kSourceTwin));
    gui::set_caption(*RB_Device_, live_text(texts, kSourceDevice));
    L_Address_->setText(live_text(texts, kAddressLabel));
    L_Port_->setText(live_text(texts, kPortLabel));
    L_Period_->setText(live_text(texts, kPeriodLabel));
    L_Filter_->setText(map_text(texts, kFilterLabel));
    gui::set_hint(*E_Filter_, map_text(texts, kFilterLabel));
    gui::set_caption(*CB_Only_Changing_, live_text(texts, kOnlyChanging));
    L_Guarding_->setText(live_text(texts, kGuardingLabel));
    L_Command_->setText(live_text(texts, kCommandLabel));
    gui::set_hint(*E_Command_, live_text(texts, kCommandLabel));
    gui::set_caption(*Btn_Send_, live_text(texts, kSend));
    L_Twin_->setText(live_text(texts, kTwinOutput));
    L_Trace_->setText(live_text(texts, kTraceLabel));
    L_Plot_->setText(live_text(texts, kPlotLabel));
    model_->retranslate();
    // The last three calls write the texts that depend on the state as well as the language: the
    // button's caption, the header and the link line.
    show_source();
    show_header();
    show_link();
}

// Showing the window begins a new session: the answers to both questions are forgotten, the panes
// are emptied and the configuration is read again. refresh() must come before connect_source(),
// since polling takes its registers from map_ and header_ and the device's address comes from the
// configuration.
void TFLive::showEvent(QShowEvent* event) {
    confirmed_address_ = false;
    confirmed_writes_ = false;
    M_Twin_->clear();
    M_Trace_->clear();
    twin_ended_.clear();
    refresh();
    BandedDialog::showEvent(event);
    tick_.start();
    if (RB_Twin_->isChecked())
        connect_source();
    LV_Live_->setFocus(Qt::OtherFocusReason);
    // Once the table is laid out, only its rows in view are read.
    QTimer::singleShot(0, this, [this] { visible_rows_changed(); });
}

// Closing the dialog hides it, so this is also where its twin ends. Nothing is polled while the
// window is hidden.
void TFLive::hideEvent(QHideEvent* event) {
    tick_.stop();
    disconnect_source();
    BandedDialog::hideEvent(event);
}

void TFLive::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
    // Checked before the general rule below, which would swallow Enter in the command field
    // without sending anything.
    if (enter && focusWidget() == E_Command_) {
        event->accept();
        send_command(E_Command_->text());
        return;
    }
    // Enter in a field of the window does not close it.
    if (enter && focusWidget() != nullptr &&
        qobject_cast<QAbstractButton*>(focusWidget()) == nullptr) {
        event->accept();
        return;
    }
    BandedDialog::keyPressEvent(event);
}

void TFLive::refresh() {
    const auto configuration = compiler::Read_Configuration(ws_.Project_Dir);
    auto fresh = std::make_unique<check::RegisterMap>(
        check::Register_Map(*configuration, ws_.Lang_Table));
    header_ = live::live_header(*configuration);
    // The model is switched to the new map before the assignment frees the old one; the other way
    // round it would point at freed memory in between. Moving the unique_ptr leaves the map at its
    // address, so the model's pointer stays valid.
    model_->set_map(fresh.get());
    map_ = std::move(fresh);
    E_Address_->setText(QString::fromStdString(header_.device_host));
    SE_Port_->setValue(header_.device_port);
    // Columns follow their contents within 60 to 220 pixels: one that needs 400 gets 220, and the
    // user can still widen it.
    LV_Live_->resizeColumnsToContents();
    for (int column = 0; column < LiveModel::ColumnCount; ++column)
        LV_Live_->setColumnWidth(column,
                                 std::clamp(LV_Live_->columnWidth(column), 60, 220));
    show_header();
}

// Works out what can be used from the chosen source and from runner_ and twin_, so it has to be
// called after they change. Commands need a twin, the address and port need the device.
void TFLive::show_source() {
    const bool device = RB_Device_->isChecked();
    E_Address_->setEnabled(device);
    SE_Port_->setEnabled(device);
    L_Address_->setEnabled(device);
    L_Port_->setEnabled(device);
    const bool twin_running = twin_ != nullptr;
    E_Command_->setEnabled(!device && twin_running);
    Btn_Send_->setEnabled(!device && twin_running);
    gui::set_caption(*Btn_Connect_, live_text(ws_.Lang_Table, runner_ || twin_ ? kDisconnect : kConnect));
    // The new caption gets its key.
    if (isVisible())
        gui::assign_mnemonics(*this);
}

// Ends whatever was running first, so there is one source at a time. If the user declines the
// question, the window therefore stays disconnected, and disconnect_source() has already updated
// the controls.
void TFLive::connect_source() {
    disconnect_source();
    if (RB_Twin_->isChecked()) {
        start_twin();
    } else {
        const std::string host = E_Address_->text().trimmed().toStdString();
        // A loopback address is not asked about, and a yes is remembered until the window is shown
        // again.
        if (!live::is_loopback(host) && !confirmed_address_) {
            const QString question =
                live_text(ws_.Lang_Table, kAskNotLoopback).arg(QString::fromStdString(host));
            if (!services_.messages.ask(Message{MessageKind::Question, kLiveSlot + kAskNotLoopback,
                                                question.toStdString()}))
                return;
            confirmed_address_ = true;
        }
        start_polling(host, static_cast<std::uint16_t>(SE_Port_->value()));
    }
    show_source();
}

void TFLive::disconnect_source() {
    // Noted before the pointers are cleared, so that the model is marked only if something was
    // running. The method can be called with no source at all.
    const bool was = runner_ || twin_;
    runner_.reset();
    stop_trace();
    // Results of writes still under way would have come through the runner, which is gone, so
    // their tags are dropped.
    writes_.clear();
    link_.reset();
    if (was)
        model_->mark_disconnected();
    // The twin is stopped after the runner and the trace, so neither is left talking to a server
    // that is closing.
    stop_twin();
    show_source();
    show_link();
}

// Starts the process and returns without waiting for it. The ports arrive later on its standard
// output, where twin_output_ready() picks them up. Unless cli_program_ names another program, the
// one beside this application is run.
void TFLive::start_twin() {
    QString program = cli_program_;
    if (program.isEmpty())
        program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plexor-cli"));
    QStringList arguments;
    for (const std::string& argument : live::twin_arguments(ws_.Project_Dir.string()))
        arguments << QString::fromStdString(argument);
    // Ports left from an earlier run would count as complete, and polling would start before the
    // new twin had named its own.
    twin_ports_ = {};
    twin_line_.clear();
    twin_ended_.clear();
    twin_ = new QProcess(this);
    // Standard output is read for the ports, while standard error is shown and kept as the reason
    // for an end; merged, the two could not be told apart.
    twin_->setProcessChannelMode(QProcess::SeparateChannels);
    gui::end_with_this_program(*twin_);
    connect(twin_, &QProcess::readyReadStandardOutput, this, [this] { twin_output_ready(); });
    connect(twin_, &QProcess::readyReadStandardError, this, [this] {
        const QString text = QString::fromUtf8(twin_->readAllStandardError()).trimmed();
        if (text.isEmpty())
            return;
        M_Twin_->appendPlainText(text);
        twin_ended_ = text;
    });
    connect(twin_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that failed to start sends no finished signal, so it is cleaned up here. A
        // crash does send one and is left to the handler below.
        if (error != QProcess::FailedToStart)
            return;
        twin_ended_ = twin_->errorString();
        L_Link_->setText(live_text(ws_.Lang_Table, kTwinNotStarted) + twin_ended_);
        // deleteLater() rather than delete, because this runs inside a signal of the very same
        // process object.
        twin_->deleteLater();
        twin_ = nullptr;
        show_source();
    });
    connect(twin_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        // Reads what was written just before the end, while twin_ is still set. That output may
        // complete the ports and start polling, so the runner is reset after it.
        twin_output_ready();
        runner_.reset();
        model_->mark_disconnected();
        // The last words on standard error explain the end best; without them the exit code is
        // shown.
        QString said = twin_ended_;
        if (said.isEmpty())
            said = QString::number(code);
        twin_->deleteLater();
        twin_ = nullptr;
        twin_ended_ = said;
        show_source();
        show_link();
    });
    L_Link_->setText(live_text(ws_.Lang_Table, kTwinStarting));
    // The signals are connected before the start, so a failure to start cannot be missed.
    twin_->start(program, arguments);
}

void TFLive::stop_twin() {
    if (!twin_)
        return;
    QProcess* twin = twin_;
    // The member is cleared and the signals are cut before waiting, because waitForFinished() can
    // emit finished. That handler would otherwise report an end that was asked for.
    twin_ = nullptr;
    twin->disconnect(this);
    if (twin->state() != QProcess::NotRunning) {
        // SIGTERM: the twin closes its servers and ends.
        twin->terminate();
        if (!twin->waitForFinished(kTwinEndWaitMs)) {
            twin->kill();
            twin->waitForFinished(kTwinEndWaitMs);
        }
    }
    twin->deleteLater();
    twin_ports_ = {};
}

void TFLive::twin_output_ready() {
    if (!twin_)
        return;
    // Output arrives in pieces of any size, so an unfinished line waits here for its rest: "ab"
    // followed by "c", a line break and "d" gives the line "abc" and keeps "d".
    twin_line_ += QString::fromUtf8(twin_->readAllStandardOutput());
    qsizetype end = 0;
    while ((end = twin_line_.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = twin_line_.left(end);
        twin_line_.remove(0, end + 1);
        M_Twin_->appendPlainText(line);
        live::read_twin_line(line.toStdString(), twin_ports_);
    }
    // Both ports are needed, and the check of runner_ keeps later output lines from starting a
    // second poll.
    if (twin_ports_.complete() && !runner_) {
        start_polling("127.0.0.1", *twin_ports_.modbus);
        start_trace(*twin_ports_.socketcand);
        show_source();
    }
}

void TFLive::start_polling(const std::string& host, std::uint16_t port) {
    host_ = host;
    port_ = port;
    live::ClientAddress address;
    address.host = host;
    address.port = port;
    address.response_timeout = kResponseTimeout;
    live::PollSettings settings;
    settings.period = live::LiveTime{SE_Period_->value()};
    const std::vector<bool> shown = shown_uses();
    // Set by hand so that the status line shows the connection being made before the first update
    // arrives.
    link_ = live::LinkChange{live::LinkState::Connecting, {}, live::LiveTime{0}};
    // Samples of an earlier connection would otherwise run together with the new ones in the plot.
    history_.clear();
    // The runner's callback only queues a call, so take_updates() runs on the window's thread
    // whichever thread the runner calls from. With the window as context, calls still queued are
    // dropped when it is destroyed.
    runner_ = std::make_unique<live::PollRunner>(
        live::make_libmodbus_client(address), live::poll_input(*map_, header_, shown), settings,
        [this] { QMetaObject::invokeMethod(this, [this] { take_updates(); }, Qt::QueuedConnection); });
    show_link();
}

void TFLive::start_trace(std::uint16_t port) {
    stop_trace();
    // The protocol client starts afresh with each socket, and -1 marks that no frame has set the
    // zero of the time column yet.
    trace_client_ = live::SocketcandClient();
    trace_start_ = -1;
    trace_ = new QTcpSocket(this);
    connect(trace_, &QTcpSocket::readyRead, this, [this] { trace_ready(); });
    trace_->connectToHost(QStringLiteral("127.0.0.1"), port);
}

void TFLive::stop_trace() {
    if (!trace_)
        return;
    // Cut off before the abort, so that the closing socket cannot call back into the window.
    trace_->disconnect(this);
    trace_->abort();
    trace_->deleteLater();
    trace_ = nullptr;
}

void TFLive::trace_ready() {
    if (!trace_)
        return;
    const QByteArray bytes = trace_->readAll();
    // The client takes the bytes as they come and returns what to send, what went wrong and the
    // frames it completed. Its answers go back on the same socket, so the exchange advances only
    // as data arrives.
    live::SocketcandClient::Output out =
        trace_client_.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!out.send.empty())
        trace_->write(out.send.data(), static_cast<qint64>(out.send.size()));
    if (!out.error.empty())
        M_Trace_->appendPlainText(QString::fromStdString(out.error));
    for (const live::TracedFrame& frame : out.frames) {
        const double time = QString::fromStdString(frame.time).toDouble();
        if (trace_start_ < 0)
            trace_start_ = time;
        // Times count from the first frame: if that came at 100.250, one at 101.500 shows 1.250.
        // The padding to 9 and 30 characters lines the columns up in the pane's fixed font.
        M_Trace_->appendPlainText(
            QString::number(time - trace_start_, 'f', 3).rightJustified(9) + QLatin1String("  ") +
            QString::fromStdString(live::frame_bytes_text(frame)).leftJustified(30) +
            frame_text(ws_.Lang_Table, live::decode_frame(frame)));
    }
}

void TFLive::show_plot() {
    // The registers of the selected rows, each once, at most six.
    constexpr std::size_t kMostSeries = 6;
    std::vector<std::uint16_t> addresses;
    if (LV_Live_->selectionModel() != nullptr) {
        for (const QModelIndex& index : LV_Live_->selectionModel()->selectedIndexes()) {
            const QModelIndex source = filter_->mapToSource(index);
            if (!source.isValid())
                continue;
            // A source row is also the index into map_->uses. Several uses can share one register,
            // hence the search for duplicates that follows.
            const std::uint16_t address = map_->uses[static_cast<std::size_t>(source.row())].address;
            if (std::find(addresses.begin(), addresses.end(), address) == addresses.end() &&
                addresses.size() < kMostSeries)
                addresses.push_back(address);
        }
    }
    std::sort(addresses.begin(), addresses.end());
    // Without a runner there is no clock and no current data: the series keep their names but have
    // no samples.
    const live::LiveTime now = runner_ ? runner_->now() : live::LiveTime{0};
    std::vector<LivePlot::Series> series;
    for (const std::uint16_t address : addresses)
        series.push_back(LivePlot::Series{live_text(ws_.Lang_Table, kPlotRegister).arg(address),
                                          runner_ ? history_.samples(address, now)
                                                  : std::vector<live::Sample>{}});
    PB_Plot_->set_series(std::move(series), now, history_.span());
}

// The uses whose registers are read each period: the rows in view and a
// page either side, so that scrolling finds values. With "only what
// changes" every row the text filter lets through is read, since a row
// shows only once its value has moved.
std::vector<bool> TFLive::shown_uses() const {
    // One flag per use in the map, in the map's order, not per row of the filtered view.
    std::vector<bool> shown(map_->uses.size(), false);
    const int rows = filter_->rowCount();
    int first = LV_Live_->rowAt(0);
    int last = LV_Live_->rowAt(LV_Live_->viewport()->height() - 1);
    // rowAt() gives -1 where there is no row. With an empty or hidden table there is no view to go
    // by, so the text filter alone decides.
    if (filter_->only_changing() || !LV_Live_->isVisible() || first < 0) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i] = filter_->text_accepts(static_cast<int>(i));
        return shown;
    }
    // The rows end above the bottom edge, so the last row of the filter is the last in view.
    if (last < 0)
        last = rows - 1;
    // With rows 20 to 39 in view a page is 20 rows, so rows 0 to 59 are read; in a list of 50 rows
    // the range ends at 49.
    const int page = last - first + 1;
    first = std::max(0, first - page);
    last = std::min(rows - 1, last + page);
    for (int row = first; row <= last; ++row) {
        const QModelIndex source = filter_->mapToSource(filter_->index(row, 0));
        if (source.isValid())
            shown[static_cast<std::size_t>(source.row())] = true;
    }
    return shown;
}

void TFLive::resizeEvent(QResizeEvent* event) {
    BandedDialog::resizeEvent(event);
    // A taller window shows more rows; the base class handles the new size before they are
    // counted.
    visible_rows_changed();
}

void TFLive::visible_rows_changed() {
    // With nothing running there is nothing to tell: start_polling() works out the rows itself.
    if (!runner_)
        return;
    const std::vector<bool> shown = shown_uses();
    runner_->set_input(live::poll_input(*map_, header_, shown));
}

// Spreads what the runner has gathered: values to the model, the header and the plot history,
// write results to the notes of their registers, and link changes to the status line.
void TFLive::take_updates() {
    // A call queued before a disconnect can still arrive after the runner is gone.
    if (!runner_)
        return;
    const live::LiveTime now = runner_->now();
    const std::size_t moved_before = model_->moved_rows();
    for (const live::PollUpdate& update : runner_->take_updates()) {
        model_->apply(update, now);
        for (const live::RegisterUpdate& changed : update.registers) {
            // Kept beside the model so that the header can look up its state and guard registers
            // by address.
            header_states_[changed.address] = changed.state;
            if (changed.state.has_value)
                history_.record(changed.address, changed.state.changed_at, changed.state.value);
        }
        for (const live::WriteResult& result : update.writes) {
            model_->set_write_note(result.address, write_result_text(result));
            writes_.erase(result.tag);
        }
        if (update.link)
            link_ = update.link;
    }
    // The filter does not follow changes by itself. Setting the same choice again makes it look
    // once more, and this is done only when the number of moved rows has changed, to spare the
    // work on ordinary polls.
    if (filter_->only_changing() && model_->moved_rows() != moved_before)
        filter_->set_only_changing(true);
    show_header();
    show_link();
}

// Null means either that the configuration has no such register or that it has not been read yet;
// show_header() tells the two apart by testing the address first.
const live::RegisterState* TFLive::header_state(std::optional<std::uint16_t> address) const {
    if (!address)
        return nullptr;
    const auto at = header_states_.find(*address);
    return at == header_states_.end() ? nullptr : &at->second;
}

void TFLive::show_header() {
    if (!L_State_)
        return;
    const language::LangTable& texts = ws_.Lang_Table;
    QString state;
    if (!header_.state_register) {
        state = live_text(texts, kNoStateRegister);
    } else if (const live::RegisterState* read = header_state(header_.state_register);
               read && read->has_value && read->status == live::RegisterStatus::Ok) {
        state = nmt_text(texts, read->value);
    } else {
        state = live_text(texts, kNotReadYet);
    }
    L_State_->setText(live_text(texts, kNmtStateLine).arg(state));

    const bool guarding = !header_.guarded_nodes.empty();
    L_Guarding_->setVisible(guarding);
    L_Lamps_->setVisible(guarding);
    if (!guarding)
        return;
    const std::vector<live::NodeLamp> lamps =
        live::guard_lamps(header_, header_state(header_.guard_registers[0]),
                          header_state(header_.guard_registers[1]));
    QString html;
    // Lamp i belongs to guarded node i, so both lists must have the same order.
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const int word = lamps[i] == live::NodeLamp::Alive  ? kAlive
                         : lamps[i] == live::NodeLamp::Lost ? kLost
                                                            : kNotReadYet;
        // The text is escaped before its spaces become non-breaking; the other way round the
        // inserted entities would be escaped too and appear as text. The plain space at the end
        // lets the line wrap between nodes but not within one.
        html += QStringLiteral("<span style=\"color:%1\">&#9679;</span>&nbsp;")
                    .arg(lamp_colour(lamps[i])) +
                live_text(texts, kNodeLamp)
                    .arg(header_.guarded_nodes[i])
                    .arg(live_text(texts, word))
                    .toHtmlEscaped()
                    .replace(QLatin1Char(' '), QStringLiteral("&nbsp;")) +
                QStringLiteral(" &nbsp; ");
    }
    L_Lamps_->setText(html);
}

void TFLive::show_link() {
    if (!L_Link_)
        return;
    const language::LangTable& texts = ws_.Lang_Table;
    QString text;
    // The line is put together from the twin's part and the connection's part, since a twin can be
    // running while its polling is still connecting.
    if (twin_ && twin_ports_.complete())
        text = live_text(texts, kTwinPorts).arg(*twin_ports_.modbus).arg(*twin_ports_.socketcand) +
               QLatin1String("   ");
    else if (twin_)
        text = live_text(texts, kTwinStarting) + QLatin1String("   ");
    if (runner_ && link_) {
        const QString host = QString::fromStdString(host_);
        switch (link_->state) {
            case live::LinkState::Connected:
                text += live_text(texts, kConnectedTo).arg(host).arg(port_);
                break;
            case live::LinkState::Connecting:
                text += live_text(texts, kConnectingTo).arg(host).arg(port_);
                break;
            case live::LinkState::Disconnected:
                text += live_text(texts, kNotConnectedBecause)
                            .arg(QString::fromStdString(link_->reason));
                break;
        }
    }
    // The reason for a twin's end is shown only while no twin runs and there is nothing else to
    // say, so it does not cover a connection to the device.
    if (text.isEmpty() && !twin_ && !twin_ended_.isEmpty())
        text = live_text(texts, kTwinEnded) + twin_ended_;
    L_Link_->setText(text);
}

// Returns true once the write is queued, not when it is done. The outcome arrives later in
// take_updates(), which puts it in the register's note.
bool TFLive::write(std::uint16_t address, std::uint16_t value) {
    if (!runner_) {
        model_->set_write_note(address, live_text(ws_.Lang_Table, kNotConnected));
        return false;
    }
    // The twin is written to without asking. For the device, the first write asks and a yes holds
    // until the window is shown again; a no queues nothing.
    if (RB_Device_->isChecked() && !confirmed_writes_) {
        const QString question =
            live_text(ws_.Lang_Table, kAskFirstWrite).arg(value).arg(address);
        if (!services_.messages.ask(
                Message{MessageKind::Question, kLiveSlot + kAskFirstWrite, question.toStdString()}))
            return false;
        confirmed_writes_ = true;
    }
    // The runner's tag links the request to its result, and the entry is erased when that result
    // comes in.
    writes_[runner_->write(live::WriteRequest{address, {value}})] = address;
    return true;
}

QString TFLive::write_result_text(const live::WriteResult& result) const {
    const language::LangTable& texts = ws_.Lang_Table;
    // Tested before the outcome, so a refused write reads as not writable whatever the outcome
    // field holds.
    if (result.refusal != live::WriteRefusal::None)
        return live_text(texts, kNotWritable);
    switch (result.outcome) {
        case live::Outcome::Ok:
            return live_text(texts, kWritten);
        case live::Outcome::Exception:
            return exception_text(texts, result.exception);
        case live::Outcome::TimedOut:
            return live_text(texts, kNoAnswer);
        case live::Outcome::Disconnected:
            break;
    }
    return live_text(texts, kNotConnected);
}

void TFLive::send_command(const QString& line) {
    // While the twin is still starting, the command is not sent and stays in the field to be tried
    // again.
    if (!twin_ || twin_->state() != QProcess::Running || line.trimmed().isEmpty())
        return;
    // The line break marks the end of the command. The copy in the pane starts with "> " to set it
    // apart from the twin's own output.
    twin_->write((line.trimmed() + QLatin1Char('\n')).toUtf8());
    M_Twin_->appendPlainText(QStringLiteral("> ") + line.trimmed());
    E_Command_->clear();
}

}  // namespace plexor::check_view
