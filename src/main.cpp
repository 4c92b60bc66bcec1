#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Dezodazizevedar"));
    window.resize(1032, 768);
    window.show();
    return app.exec();
}
