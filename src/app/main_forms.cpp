#include "app/main_forms.h"

#include "app/about_form.h"
#include "app/new_project_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "check_view/check_config_form.h"
#include "editors/forms/emcy_access_form.h"
#include "editors/forms/emcy_define_form.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/par_gen_form.h"
#include "editors/forms/pdo_receive_form.h"
#include "editors/forms/pdo_transmit_form.h"
#include "editors/forms/rpdo_define_form.h"
#include "editors/forms/sdo_client_form.h"
#include "editors/forms/sdo_server_form.h"
#include "editors/forms/tpdo_define_form.h"
#include "gui/place_editor.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"

namespace plexor::app {

namespace {

template <class Form>
std::unique_ptr<gui::ModalForm> create(const gui::FormContext& context) {
    return std::make_unique<Form>(context);
}

// The seventeen forms created after the main window, in creation order. They
// live as long as the main window and are shown again and again; the
// language switch recaptions them in this order too.
constexpr FormPlace kForms[] = {
    {create<update::TFBootSer>, MainButton::CreateBin, AfterClose::Nothing, UpdateDialog::Serial},
    {create<update::TFBootTCP>, MainButton::CreateBin, AfterClose::Nothing, UpdateDialog::Ethernet},
    {create<TFNew_Project>, MainButton::New, AfterClose::ShowConfiguration},
    {create<TFOpenConf>, MainButton::Open, AfterClose::ShowConfiguration},
    {create<TFAbout>, MainButton::Info},
    {create<TFSoftOptions>, MainButton::Opz, AfterClose::ApplyOptions},
    {create<editors::TFParGen>, MainButton::Prm_Gen, AfterClose::ReadDeviceType},
    {create<editors::TFSDOClient>, MainButton::SDO_Client},
    {create<editors::TFSDOServer>, MainButton::SDO_Server},
    {create<editors::TFEMCYAccess>, MainButton::EMCY_Rec},
    {create<editors::TFEMCYDefine>, MainButton::EMCY_Def},
    {create<editors::TFPDOReceive>, MainButton::PDO_Rec},
    {create<editors::TFRPDODefine>, MainButton::PDO_Rec_Def},
    {create<editors::TFPDOTransmit>, MainButton::PDO_Tra},
    {create<editors::TFTPDODefine>, MainButton::PDO_Tra_Def},
    {create<editors::TFNodeGuard>, MainButton::NodeGuard},
    {create<check_view::TFCheckConfig>, MainButton::Check_Config},
};

}  // namespace

std::vector<MainForm> create_main_forms(const gui::FormContext& context) {
    std::vector<MainForm> forms;
    forms.reserve(std::size(kForms));
    for (const FormPlace& place : kForms) {
        forms.push_back(MainForm{place, place.create(context)});
    }
    return forms;
}

const MainForm* form_for_document(const std::vector<MainForm>& forms, std::string_view document) {
    for (const MainForm& entry : forms) {
        const auto* editor = dynamic_cast<const gui::PlaceEditor*>(entry.form.get());
        if (editor && editor->edited_document() == document)
            return &entry;
    }
    return nullptr;
}

}  // namespace plexor::app
