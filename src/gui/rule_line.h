#pragma once

#include <QColor>
#include <QWidget>

namespace plexor::gui {

// A horizontal rule drawn as a line of whole device pixels through the middle
// of the widget. A one-pixel frame disappears at fractional scale factors
// (1.25, 1.5) when its row falls between device pixels; this line does not.
class RuleLine final : public QWidget {
  public:
    RuleLine(QWidget* parent, const char* object_name, QColor colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

}  // namespace plexor::gui
