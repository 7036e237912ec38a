#pragma once
// The shell's pictures, drawn in code so that they stay sharp at any size and need no files.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace jxc::art {

// A feature picture: a coloured tile with a white symbol (keys as in the main menu table).
QPixmap featurePicture(const QString& key, int size);
QIcon featureIcon(const QString& key);
// The colour a feature's tile is drawn in.
QColor featureColour(const QString& key);

QPixmap splashPicture(const QSize& size);
QPixmap lockPicture(const QSize& size);
QPixmap aboutPicture(const QSize& size);
QPixmap loginPicture(const QSize& size);
QPixmap tipPicture(const QSize& size);
QPixmap backgroundTile();
QPixmap logo(int size);

}  // namespace jxc::art
