// The launch benchmark's reference: the lookup window's four controls at the
// same places and in the same font ("MS Sans Serif", 11 pixels), written in
// plain Qt 6 Widgets with nothing of our own. With --default-font it keeps
// the toolkit's default font, so that the font's own cost can be told apart.
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool defaultFont = argc > 1 && QString::fromLocal8Bit(argv[1]) == "--default-font";
  QWidget window;
  window.setWindowTitle("Qt probe");
  if (!defaultFont) {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    window.setFont(font);
  }
  window.resize(245, 83);
  auto* button1 = new QPushButton("Get Host by Name", &window);
  button1->setGeometry(8, 13, 116, 25);
  auto* button2 = new QPushButton("Get Host by IP-addr", &window);
  button2->setGeometry(8, 41, 115, 25);
  auto* edit1 = new QLineEdit(&window);
  edit1->setGeometry(132, 16, 100, 21);
  auto* edit2 = new QLineEdit(&window);
  edit2->setGeometry(132, 41, 100, 21);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
  window.show();
  button1->setFocus();
  return QApplication::exec();
}
