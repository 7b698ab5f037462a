/*
 * Lists the forms of the main window as recipes, without making any of them. Templates turn each
 * form class into a creating function and a type identity, and store these with the button, the
 * step that follows closing and, for the editors, the document edited. The list starts with empty
 * form pointers. A second function searches the same list by document name, to find the editor
 * that belongs to a file.
 */
#include "app/main_forms.h"

#include "app/about_form.h"
#include "app/new_project_form.h"
#include "app/nodes_form.h"
#include "app/open_conf_form.h"
#include "app/soft_options_form.h"
#include "check_view/check_config_form.h"
#include "check_view/live_form.h"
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
#include "documents/document_specs.h"
#include "update/forms/boot_ser_form.h"
#include "update/forms/boot_tcp_form.h"

namespace plexor::app {

namespace {

// Gives every form class a function of the same signature, so that its address can be stored in a
// FormPlace and called later without knowing the class.
template <class Form>
std::unique_ptr<gui::ModalForm> create(const gui::FormContext& context) {
    return std::make_unique<Form>(context);
}

// Form needs a constructor that takes a FormContext. The type_info behind the stored pointer lasts
// until the program ends, so the pointer stays valid.
template <class Form>
FormPlace place(MainButton button, AfterClose after_close = AfterClose::Nothing,
                std::optional<UpdateDialog> update_dialog = std::nullopt,
                std::string_view document = {}) {
    return FormPlace{create<Form>, &typeid(Form), button, after_close, update_dialog, document};
}

// Takes the file name from the document's own specification, so a search by that specification's
// name finds this editor.
template <class Form>
FormPlace editor_of(MainButton button, const documents::DocumentSpec& document,
                    AfterClose after_close = AfterClose::Nothing) {
    return place<Form>(button, after_close, std::nullopt, document.file);
}

}  // namespace

// CreateBin stands here twice and only the update dialog tells its two rows apart, so a search by
// button alone is not enough for it. Close, EDS_File and DCF_File have no row, because their
// actions in the button table show no form.
std::vector<MainForm> main_forms() {
    using documents::DocumentSpec;
    // The nineteen forms of the main window. Once made they live as long as
    // the main window and are shown again and again.
    const FormPlace places[] = {
        place<update::TFBootSer>(MainButton::CreateBin, AfterClose::Nothing, UpdateDialog::Serial),
        place<update::TFBootTCP>(MainButton::CreateBin, AfterClose::Nothing,
                                 UpdateDialog::Ethernet),
        place<TFNew_Project>(MainButton::New, AfterClose::ShowConfiguration),
        place<TFOpenConf>(MainButton::Open, AfterClose::ShowConfiguration),
        place<TFAbout>(MainButton::Info),
        place<TFSoftOptions>(MainButton::Opz, AfterClose::ApplyOptions),
        editor_of<editors::TFParGen>(MainButton::Prm_Gen, documents::kParGen,
                                     AfterClose::ReadDeviceType),
        editor_of<editors::TFSDOClient>(MainButton::SDO_Client, documents::kSdo),
        editor_of<editors::TFSDOServer>(MainButton::SDO_Server, documents::kSdoServer),
        editor_of<editors::TFEMCYAccess>(MainButton::EMCY_Rec, documents::kEmcyDef),
        editor_of<editors::TFEMCYDefine>(MainButton::EMCY_Def, documents::kEmcyWord),
        editor_of<editors::TFPDOReceive>(MainButton::PDO_Rec, documents::kRpdoDef),
        editor_of<editors::TFRPDODefine>(MainButton::PDO_Rec_Def, documents::kSdoPdo),
        editor_of<editors::TFPDOTransmit>(MainButton::PDO_Tra, documents::kTransmitPdo),
        editor_of<editors::TFTPDODefine>(MainButton::PDO_Tra_Def, documents::kTransmitPdoDefine),
        editor_of<editors::TFNodeGuard>(MainButton::NodeGuard, documents::kNodeGuard),
        place<check_view::TFCheckConfig>(MainButton::Check_Config),
        place<TFNodes>(MainButton::Nodes),
        place<check_view::TFLive>(MainButton::Live),
    };
    std::vector<MainForm> forms;
    forms.reserve(std::size(places));
    // Each entry gets its recipe and a null form: at this point no form has been constructed.
    for (const FormPlace& entry : places)
        forms.push_back(MainForm{entry, nullptr});
    return forms;
}

// Returns a pointer into the caller's vector, which holds only while that vector is not
// reallocated or destroyed. The name must match exactly; null means that no form edits the
// document.
MainForm* form_for_document(std::vector<MainForm>& forms, std::string_view document) {
    for (MainForm& entry : forms) {
        // Forms without a document have an empty name. Without the first test, a search for an
        // empty name would return the first of them, the serial update form.
        if (!entry.place.document.empty() && entry.place.document == document)
            return &entry;
    }
    return nullptr;
}

}  // namespace plexor::app
