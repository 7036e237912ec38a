#pragma once
// Drops the characters with codes 33 to 47, 63 and 64 (! " # $ % & ' ( ) * + , - . / ? @) as
// they are typed into a text box. Pasted text is not touched.

#include <QObject>

class QWidget;

namespace jxc {

bool isDroppedKeyChar(QChar c);

class KeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs one shared filter on the box.
    static void install(QWidget* box);
    // Takes it off again: the box keeps every character typed.
    static void uninstall(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace jxc
