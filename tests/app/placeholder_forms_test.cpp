// The forms whose editors are not built yet: bands captioned from their language block.
#include <QAbstractButton>
#include <QLabel>

#include "app/main_window.h"
#include "app/soft_options_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "form_test_support.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"

namespace plexor::app::testing {
namespace {

// Builds the main window in a folder of its own and checks a table of its dialogs, each fetched by
// type with form<>(), against the captions it should carry: window title, software code, confirm
// button and cancel button. Widgets are found by object name and used directly, so each name in
// the table must match the form exactly. The folder has to exist before the window is built on it,
// and it is deleted at the end.
TEST(PlaceholderForms, Captions_FromTheirLanguageBlock) {
    const fs::path exe_dir = fresh_exe_dir("captions");
    workspace::Workspace ws;
    FakeGuiServices fake;
    TFPlexoreFirmWare main(ws, exe_dir, fake.services);
    const struct {
        QDialog* form;
        const char* caption;
        // The confirm button's object name is part of the row because the two update dialogs have
        // Btn_Next where the others have Btn_OK.
        const char* ok_name;
        const char* ok;
        const char* cancel;
    } cases[] = {
        {main.form<editors::TFParGen>(), "Set Communication", "Btn_OK", "OK", "Cancel"},
        {main.form<editors::TFSDOClient>(), "SDO Client Access", "Btn_OK", "OK", "Cancel"},
        {main.form<editors::TFEMCYDefine>(), "Define Emergency Frames", "Btn_OK", "OK", "Cancel"},
        {main.form<editors::TFTPDODefine>(), "Define Transmit PDO Frames", "Btn_OK", "OK",
         "Cancel"},
        {main.form<update::TFBootSer>(), "Update Device by Serial", "Btn_Next", "Next", "Cancel"},
        {main.form<update::TFBootTCP>(), "Update Firmware from Etherner (UDP)", "Btn_Next", "Next",
         "Cancel"},
        {main.form<TFSoftOptions>(), "Software Options", "Btn_OK", "OK", "Cancel"},
    };

    for (const auto& c : cases) {
        // The same expectations run for every row; the caption tells which dialog a failure
        // belongs to.
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.form->windowTitle(), q(c.caption));
        EXPECT_EQ(c.form->findChild<QLabel*>(q("L_SW_Code"))->text(), q("DA48213"));
        EXPECT_EQ(c.form->findChild<QAbstractButton*>(q(c.ok_name))->text(), q(c.ok));
        EXPECT_EQ(c.form->findChild<QAbstractButton*>(q("Btn_Cancel"))->text(), q(c.cancel));
    }
    EXPECT_EQ(main.form<update::TFBootTCP>()->findChild<QLabel*>(q("L_SW_Desc"))->text(),
              q("Update Firmware from Etherner (UDP)"));
    fs::remove_all(exe_dir);
}

}  // namespace
}  // namespace plexor::app::testing
