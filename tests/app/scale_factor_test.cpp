// The rules of the main window and of the dialogs' title bands, grabbed at
// the scale factor that CTest sets for this run (QT_SCALE_FACTOR): a rule
// that is a one-pixel frame vanishes at 1.25 and 1.5.
#include <QImage>

#include "app/new_project_form.h"
#include "main_window_fixture.h"

namespace plexor::app::testing {
namespace {

// Rows of `image` in which at least 90 % of the pixels are darker than the
// background the rules are drawn on.
int rule_rows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 215)
                ++dark;
        }
        if (dark * 10 >= image.width() * 9)
            ++rows;
    }
    return rows;
}

TEST_F(MainWindowTest, Rules_VisibleAtThisScaleFactor) {
    TFPlexoreFirmWare& main = start();
    QWidget& title_rule = *main.form<TFNew_Project>()->findChild<QWidget*>(q("P_Title_Rule"));
    main.form<TFNew_Project>()->show();
    QApplication::processEvents();

    // Shape1 cut out of the whole window, as the screen shows it.
    const QImage window = main.grab().toImage();
    const qreal ratio = window.devicePixelRatio();
    const QWidget& shape1 = *main.findChild<QWidget*>(q("Shape1"));
    const QRectF logical(shape1.geometry());
    const QRect rule_area = QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
    const QImage shape1_pixels = window.copy(rule_area.adjusted(2, 0, -2, 0));

    EXPECT_GE(rule_rows(shape1_pixels), 1) << "scale " << ratio;
    EXPECT_GE(rule_rows(title_rule.grab().toImage()), 1) << "scale " << ratio;
    main.form<TFNew_Project>()->hide();
}

}  // namespace
}  // namespace plexor::app::testing
