#pragma once
// The shell's pictures: SVG files in the resources (shell/art), drawn in the skin's colours.
// A new feature icon is one more file art/icons/<key>.svg; nothing else changes.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace jxc::art {

// A feature picture: a tile in the skin's tint with the icon file's white symbol (keys as in the
// main menu table); an unknown key gets the "cards" icon.
QPixmap featurePicture(const QString& key, int size);
// The icon follows the skin: it is drawn anew whenever it is painted. With `padRight` the picture
// is a square on the left of a wider icon size and the rest stays empty: a gap before a caption.
QIcon featureIcon(const QString& key, bool padRight = false);
bool hasFeatureIcon(const QString& key);

QPixmap splashPicture(const QSize& size);
QPixmap lockPicture(const QSize& size);
QPixmap aboutPicture(const QSize& size);
QPixmap loginPicture(const QSize& size);
QPixmap tipPicture(const QSize& size);
QPixmap backgroundTile();
QPixmap logo(int size);

}  // namespace jxc::art
