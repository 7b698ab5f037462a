// The Live window on the twin of a test configuration, started by the
// window as plexor-cli simulate, and on the device source.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <chrono>
#include <functional>

#include "../check/check_fixture.h"
#include "check_view/live_form.h"
#include "check_view/live_model.h"
#include "main_window_fixture.h"

namespace plexor::app::testing {
namespace {

using check_view::LiveModel;
using check_view::TFLive;
using namespace std::chrono_literals;

// Runs the event loop until `done` holds or `limit` has passed.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QTest::qWait(20);
    }
    return true;
}

class LiveFormTest : public MainWindowTest {
  protected:
    // The main window with configuration "Plant" open: the check fixture's
    // clean configuration, whose receive PDO 0x181 fills register 40 and
    // whose state register is 1.
    void SetUp() override {
        make_configuration("Plant", std::nullopt);
        for (const auto& [file, text] : check::testing::clean_documents())
            write_text(exe_dir / "PROJECTS" / "Plant" / file, text);
        start();
        open_through_dialog("Plant");
    }

    // The first row of `address` in the window's model.
    static int row_of(TFLive& live, std::uint16_t address) {
        for (std::size_t i = 0; i < live.map().uses.size(); ++i) {
            if (live.map().uses[i].address == address)
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "no row of register " << address;
        return 0;
    }
    static QString cell(TFLive& live, int row, int column) {
        return live.model().index(row, column).data().toString();
    }
};

TEST_F(LiveFormTest, Twin_StateWriteStartsTheGatewayAndAReceivePdoMovesItsRegister) {
    bool ran = false;
    dialogs.script = [&](QDialog& dialog) {
        auto* live = dynamic_cast<TFLive*>(&dialog);
        ASSERT_NE(live, nullptr);
        ran = true;
        QAbstractItemModelTester tester(&live->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        // The twin comes up on free loopback ports and every row is read.
        ASSERT_TRUE(wait_until([&] {
            return !live->model().index(0, LiveModel::Value).data().toString().isEmpty();
        })) << live->link_label().text().toStdString() << "\n"
            << live->twin_output().toPlainText().toStdString();
        EXPECT_TRUE(live->link_label().text().contains(q("socketcand on 127.0.0.1:")))
            << live->link_label().text().toStdString();
        EXPECT_EQ(live->model().rowCount(), static_cast<int>(live->map().uses.size()));
        const int pdo_row = row_of(*live, 40);
        EXPECT_EQ(cell(*live, pdo_row, LiveModel::Value), q("0"));
        EXPECT_EQ(live->header().guarded_nodes, std::vector<std::uint8_t>{5});
        EXPECT_TRUE(live->lamps_label().text().contains(q("node&nbsp;5:")))
            << live->lamps_label().text().toStdString();

        ASSERT_TRUE(wait_until([&] { return live->tracing(); }));

        // Start (1) written to the state register from its row, in place:
        // the gateway goes operational, as the header says.
        const int state_row = row_of(*live, 1);
        QTableView& view = live->live_view();
        const QModelIndex state_cell = static_cast<QSortFilterProxyModel*>(view.model())
                                           ->mapFromSource(live->model().index(state_row, LiveModel::Value));
        view.setCurrentIndex(state_cell);
        view.edit(state_cell);
        auto* editor = view.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(q("1"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(wait_until([&] {
            return live->state_label().text() == q("NMT state: operational");
        })) << live->state_label().text().toStdString();
        EXPECT_TRUE(wait_until([&] {
            return cell(*live, state_row, LiveModel::Status) == q("written");
        })) << cell(*live, state_row, LiveModel::Status).toStdString();
        EXPECT_TRUE(messages.messages.empty()) << "the twin asks for no confirmation";
        // The simulated node answers the gateway's guarding: its lamp turns on.
        EXPECT_TRUE(wait_until([&] {
            return live->lamps_label().text().contains(q("node&nbsp;5:&nbsp;alive"));
        })) << live->lamps_label().text().toStdString();

        // A receive PDO sent from the window's command line (Enter sends it).
        live->command_field().setFocus();
        live->command_field().setText(q("pdo 181 12 34 56 78"));
        QTest::keyClick(&live->command_field(), Qt::Key_Return);
        EXPECT_TRUE(live->isVisible()) << "Enter in the command line keeps the window open";
        EXPECT_TRUE(wait_until([&] { return cell(*live, pdo_row, LiveModel::Value) != q("0"); }))
            << live->twin_output().toPlainText().toStdString();
        const QString hex = cell(*live, pdo_row, LiveModel::Hex);
        EXPECT_EQ(hex.toUInt(nullptr, 16), cell(*live, pdo_row, LiveModel::Value).toUInt());
        EXPECT_TRUE(live->model().index(pdo_row, 0).data(LiveModel::MovedRole).toBool());
        // Register 40 holds the PDO's first two bytes, high half first.
        EXPECT_EQ(cell(*live, pdo_row, LiveModel::Decoded),
                  q("RPDO 1 (0x181): 12 34 -- -- -- -- -- --"));

        // The selected row's register in the plot: from 0 to the PDO's value.
        view.setCurrentIndex(static_cast<QSortFilterProxyModel*>(view.model())
                                 ->mapFromSource(live->model().index(pdo_row, LiveModel::Value)));
        live->show_plot();
        ASSERT_EQ(live->plot().series().size(), 1u);
        const auto& series = live->plot().series().front();
        EXPECT_EQ(series.name, q("register 40"));
        ASSERT_FALSE(series.samples.empty());
        EXPECT_EQ(series.samples.front().value, 0);
        EXPECT_EQ(series.samples.back().value, cell(*live, pdo_row, LiveModel::Value).toUInt());

        // Only what changes: the PDO's register, not the SDO server's.
        live->only_changing().setChecked(true);
        QAbstractItemModel& shown = *view.model();
        bool pdo_shown = false;
        for (int row = 0; row < shown.rowCount(); ++row) {
            const int address = shown.index(row, LiveModel::Address).data().toInt();
            EXPECT_NE(address, 20);
            pdo_shown = pdo_shown || address == 40;
        }
        EXPECT_TRUE(pdo_shown);
        live->only_changing().setChecked(false);

        // A write to the transmit PDO's register sends the PDO (device type
        // 0: on every write), which the trace pane shows decoded.
        live->model().setData(live->model().index(row_of(*live, 50), LiveModel::Value), q("0x1234"),
                              Qt::EditRole);
        EXPECT_TRUE(wait_until([&] {
            return live->trace_output().toPlainText().contains(q("receive PDO 1 of node 1"));
        })) << live->trace_output().toPlainText().toStdString();
        const QString trace = live->trace_output().toPlainText();
        EXPECT_TRUE(trace.contains(q("201  34 12"))) << trace.toStdString();
        EXPECT_TRUE(trace.contains(q("NMT start, all nodes"))) << trace.toStdString();
        EXPECT_TRUE(trace.contains(q("181  12 34 56 78"))) << trace.toStdString();

        // PLEXOR_LIVE_PICTURE=file.png saves the window as it is now, for
        // the README.
        if (const QByteArray picture = qgetenv("PLEXOR_LIVE_PICTURE"); !picture.isEmpty()) {
            live->resize(1100, 640);
            QTest::qWait(300);
            live->grab().save(QString::fromUtf8(picture));
        }

        // A read-only register refuses the edit.
        EXPECT_FALSE(live->model().flags(live->model().index(pdo_row, LiveModel::Value)) &
                     Qt::ItemIsEditable);
    };
    button("Btn_Live").click();
    EXPECT_TRUE(ran);
    // Closing the window ended the polling and the twin.
    EXPECT_FALSE(window->form<TFLive>()->connected());
}

TEST_F(LiveFormTest, Twin_AConfigurationWithErrorsIsRefusedAndTheWindowSaysWhy) {
    write_text(exe_dir / "PROJECTS" / "Plant" / "NodeGuard.xml",
               "<Node_Guarding><row NodeID=\"0xZZ\" GuardTime=\"1000\" LifeTimeFactor=\"4\" "
               "Mnemonic=\"\"/></Node_Guarding>");
    dialogs.script = [&](QDialog& dialog) {
        auto* live = dynamic_cast<TFLive*>(&dialog);
        ASSERT_NE(live, nullptr);
        EXPECT_TRUE(wait_until([&] {
            return live->link_label().text().startsWith(q("The twin has ended: "));
        })) << live->link_label().text().toStdString();
        EXPECT_TRUE(live->link_label().text().contains(q("error"), Qt::CaseInsensitive))
            << live->link_label().text().toStdString();
        EXPECT_FALSE(live->connected());
        EXPECT_FALSE(live->command_field().isEnabled());
    };
    button("Btn_Live").click();
}

TEST_F(LiveFormTest, Device_AnAddressOutsideThisComputerIsAskedForAndNothingSentOnNo) {
    dialogs.script = [&](QDialog& dialog) {
        auto* live = dynamic_cast<TFLive*>(&dialog);
        ASSERT_NE(live, nullptr);
        live->device_source().setChecked(true);
        EXPECT_FALSE(live->connected()) << "nothing is sent before Connect";
        // The address of the communication parameters, editable.
        EXPECT_EQ(live->address_field().text(), q("192.168.0.10"));
        EXPECT_TRUE(live->address_field().isEnabled());

        messages.answer = false;
        live->connect_button().click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, MessageKind::Question);
        EXPECT_NE(messages.messages[0].text.find("192.168.0.10"), std::string::npos);
        EXPECT_FALSE(live->connected());

        // A loopback address is not asked for; a port nobody listens on
        // marks every row.
        live->address_field().setText(q("127.0.0.1"));
        live->port_field().setValue(1);
        live->connect_button().click();
        EXPECT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(live->connected());
        EXPECT_TRUE(wait_until([&] {
            return live->link_label().text().startsWith(q("Not connected: "));
        })) << live->link_label().text().toStdString();
        live->connect_button().click();
        EXPECT_FALSE(live->connected());

        // Only the rows in view and a page either side are read; with "only
        // what changes", every row, since a row shows once it has moved.
        live->resize(live->width(), 420);
        QTest::qWait(50);
        const auto count = [](const std::vector<bool>& shown) {
            return std::count(shown.begin(), shown.end(), true);
        };
        const std::vector<bool> shown = live->shown_uses();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.front());
        EXPECT_LT(count(shown), static_cast<long>(shown.size()));
        live->only_changing().setChecked(true);
        EXPECT_EQ(count(live->shown_uses()), static_cast<long>(shown.size()));
        live->only_changing().setChecked(false);
    };
    button("Btn_Live").click();
}

}  // namespace
}  // namespace plexor::app::testing
