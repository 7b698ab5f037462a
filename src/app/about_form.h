#pragma once

#include <QPushButton>

#include "gui/modal_form.h"

namespace plexor::app {

// The About box: the product's identity in fixed texts (none from the
// language table) and the maker's web address.
class TFAbout final : public gui::ModalForm {
  public:
    explicit TFAbout(const gui::FormContext& context);
    // Its texts are fixed: a language switch leaves them as they are.
    void Set_Lang() override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* ok_ = nullptr;
};

}  // namespace plexor::app
