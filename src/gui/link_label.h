#pragma once

#include <QLabel>
#include <functional>

namespace plexor::gui {

// A label that acts as a link: plain text in the link colour, underlined,
// with a hand cursor. A left click runs `on_activate`; so do Enter, Return
// and Space once the label has the keyboard focus (it takes part in the Tab
// order and shows a focus frame), so that keyboard users can follow it too.
// A label that shows a picture instead of text works the same way.
class LinkLabel final : public QLabel {
  public:
    LinkLabel(QWidget* parent, const char* object_name, std::function<void()> on_activate);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> on_activate_;
};

}  // namespace plexor::gui
