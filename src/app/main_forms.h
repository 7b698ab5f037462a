#pragma once

#include <memory>
#include <optional>
#include <string_view>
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

// One form of the main window: how it is made, which button opens it and
// what follows its closing.
struct FormPlace {
    std::unique_ptr<gui::ModalForm> (*create)(const gui::FormContext& context);
    MainButton opened_by;
    AfterClose after_close = AfterClose::Nothing;
    // Update Device opens one of its two dialogs, by the device type.
    std::optional<UpdateDialog> update_dialog = std::nullopt;
};

struct MainForm {
    FormPlace place;
    std::unique_ptr<gui::ModalForm> form;
};

// Creates the forms of the main window, each captioned, in creation order.
std::vector<MainForm> create_main_forms(const gui::FormContext& context);

// The form that edits `document` ("sdo.xml"); nothing for a document no
// form edits.
const MainForm* form_for_document(const std::vector<MainForm>& forms, std::string_view document);

}  // namespace plexor::app
