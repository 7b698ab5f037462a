#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/main_actions.h"
#include "gui/modal_form.h"

namespace plexor::app {

// What the main window does once a form it showed has closed.
enum class AfterClose {
    Nothing,
    // On OK: the configuration lines and the transmit PDO definition button
    // follow the configuration that the form made active.
    ShowConfiguration,
    // On OK: the settings are written and the update timer follows them.
    ApplyOptions,
    // Whatever the result: the device type may have changed on disk.
    ReadDeviceType,
};

// One form of the main window: how it is made, which button opens it, what
// follows its closing, and the document whose findings open it.
struct FormPlace {
    std::unique_ptr<gui::ModalForm> (*create)(const gui::FormContext& context);
    const std::type_info* type;  // the form's class
    MainButton opened_by;
    AfterClose after_close = AfterClose::Nothing;
    // Update Device opens one of its two dialogs, by the device type.
    std::optional<UpdateDialog> update_dialog = std::nullopt;
    // The document the form edits ("sdo.xml"); empty for the other forms.
    std::string_view document = {};
};

// A form of the main window. It is made the first time it is needed: a form
// the user never opens costs neither start-up time nor memory.
struct MainForm {
    FormPlace place;
    std::unique_ptr<gui::ModalForm> form;  // none until first needed
};

// The forms of the main window, none made yet, in the order the language
// switch recaptions them.
std::vector<MainForm> main_forms();

// The form that edits `document` ("sdo.xml"); nothing for a document no
// form edits.
MainForm* form_for_document(std::vector<MainForm>& forms, std::string_view document);

}  // namespace plexor::app
