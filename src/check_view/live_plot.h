#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "live/value_history.h"

namespace plexor::check_view {

// A few registers over the last minutes, drawn as steps: one colour per
// register and its name beside it, the value axis from the lowest to the
// highest value shown.
class LivePlot final : public QWidget {
  public:
    struct Series {
        QString name;
        std::vector<live::Sample> samples;
    };

    explicit LivePlot(QWidget* parent);

    void set_series(std::vector<Series> series, live::LiveTime now, live::LiveTime span);
    const std::vector<Series>& series() const { return series_; }

    QSize sizeHint() const override { return {320, 200}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Series> series_;
    live::LiveTime now_{0};
    live::LiveTime span_{120000};
};

}  // namespace plexor::check_view
