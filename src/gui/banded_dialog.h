#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include "gui/modal_form.h"
#include "workspace/workspace.h"

namespace plexor::gui {

// The width of a button of the button band whose caption is short.
inline constexpr int kBandButtonWidth = 96;

// A dialog with the common title band P_Title (L_SW_Code, L_SW_Desc) at the
// top, a body in the middle and the button band P_Button (Btn_OK,
// Btn_Cancel) at the bottom, right-aligned.
class BandedDialog : public ModalForm {
  public:
    BandedDialog(const workspace::Workspace& ws, QSize client, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QString text(int slot) const;
    QWidget& body() { return *body_; }
    QLabel& sw_desc() { return *L_SW_Desc_; }
    QPushButton& ok_button() { return *Btn_OK_; }
    QPushButton& cancel_button() { return *Btn_Cancel_; }
    // The button band and its row of buttons, for forms that add their own.
    QFrame& button_band() { return *P_Button_; }
    QHBoxLayout& button_row() { return *button_row_; }
    // For a form that lays out a band of its own: the row emptied (OK and
    // Cancel stay, unplaced), then buttons added in order, each at least the
    // band's usual width.
    void empty_button_row();
    QPushButton& add_band_button(const char* name);

    const workspace::Workspace& ws_;

  private:
    QLabel* L_SW_Desc_;
    QWidget* body_;
    QFrame* P_Button_;
    QHBoxLayout* button_row_;
    QPushButton* Btn_OK_;
    QPushButton* Btn_Cancel_;
};

// The language entries a placeholder form captions itself from: entry e of
// block b is slot 100 * b + e.
struct PlaceholderTexts {
    int block = 0;
    int caption = 0;
    int description = 1;
    int ok = 2;
    int cancel = 3;
    const char* ok_name = "Btn_OK";  // the dialogs that lead on call it Btn_Next
};

// A form whose editor is not built yet: it shows its bands, captioned from
// its language block, and closes with OK or Cancel.
class PlaceholderDialog : public BandedDialog {
  public:
    PlaceholderDialog(const workspace::Workspace& ws, PlaceholderTexts texts, QSize client,
                      QWidget* parent);
    void Set_Lang() override;

  private:
    PlaceholderTexts texts_;
};

}  // namespace plexor::gui
