// The partner of the station's start in bench_as_seen: a bare Qt Widgets window, shown and
// left to the event loop, as any program of the toolkit starts.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora Bare"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
