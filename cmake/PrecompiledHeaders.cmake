# Precompiled headers: the Qt and standard headers that most sources include are compiled
# once per set, not once per source. Each set belongs to one target; the targets built with
# the same flags take it from there (REUSE_FROM), so the test programs share one.

# Qt Core and Gui with the standard library: the logic.
set(VELMORA_PCH_CORE
  <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QImage>
  <QList> <QObject> <QPainter> <QProcess> <QRectF> <QRegularExpression> <QSizeF>
  <QString> <QStringList> <QThread> <QTimer> <QVariant> <QVector>
  <algorithm> <atomic> <cmath> <functional> <memory> <optional> <string> <vector>)

# The windows: the logic's set and the widgets the station is made of.
set(VELMORA_PCH_WIDGETS ${VELMORA_PCH_CORE}
  <QAction> <QApplication> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QListView>
  <QMenu> <QMessageBox> <QMouseEvent> <QPushButton> <QWidget>)

# The test programs: the windows' set and Qt Test.
set(VELMORA_PCH_TESTS ${VELMORA_PCH_WIDGETS} <QSignalSpy> <QTemporaryDir> <QTest>)
