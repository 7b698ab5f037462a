// The yardstick of the start-up benchmark: the smallest Qt Widgets program
// with a window, a label and a button, built with the same compiler and flags
// as the configurator.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A minimal Qt window")));
    auto* close = new QPushButton(QStringLiteral("Close"));
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    window.show();
    return application.exec();
}
