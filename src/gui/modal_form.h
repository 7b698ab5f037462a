#pragma once

#include <QDialog>
#include <QWidget>

#include "gui/gui_services.h"
#include "gui/mnemonics.h"
#include "workspace/workspace.h"

namespace plexor::gui {

// What every form is created with: the one workspace of the run, what it
// reaches outside itself, and the main window as its parent. One shape for
// all, so that the main window creates its forms from a plain list.
struct FormContext {
    workspace::Workspace& ws;
    const GuiServices& services;
    QWidget* parent;
};

// A form created once at start-up, shown modally (through a DialogRunner)
// again and again, and recaptioned whenever the language changes.
class ModalForm : public QDialog {
  public:
    explicit ModalForm(QWidget* parent) : QDialog(parent) {}

    // Captions the form from the language table.
    virtual void Set_Lang() = 0;

    // The buttons' keys follow the captions of the moment (the language, a
    // caption the form set as it was shown).
    void setVisible(bool visible) override {
        QDialog::setVisible(visible);
        if (visible)
            assign_mnemonics(*this);
    }
};

}  // namespace plexor::gui
