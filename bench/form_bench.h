#pragma once

// What the benchmarks that show a form share: the services a form is made
// with (nothing is ever asked of them) and one timed showing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "common/message.h"
#include "gui/gui_services.h"
#include "gui/modal_form.h"
#include "platform/url_opener.h"
#include "workspace/workspace.h"

namespace plexor::bench {

// A browser the benchmarks never open.
class NoBrowser final : public platform::UrlOpener {
  public:
    bool open(const std::string&) override { return false; }
};

struct FormServices {
    CollectingSink messages;
    gui::ModalRunner dialogs;
    NoBrowser browser;
    gui::SaveEdsDialog eds;
    gui::GuiServices services{messages, dialogs, browser, eds};

    gui::FormContext context(workspace::Workspace& ws) {
        return gui::FormContext{ws, services, nullptr};
    }
};

// Shows the form and lets it paint (timed), then hides it again (not timed).
inline void show_painted(QWidget& form, benchmark::State& state) {
    form.show();
    QApplication::processEvents();
    state.PauseTiming();
    form.hide();
    QApplication::processEvents();
    state.ResumeTiming();
}

}  // namespace plexor::bench
