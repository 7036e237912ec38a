#pragma once
// Skins: one style-sheet template (skin/template.qss) filled in with the colours of a palette
// (skin/palettes.txt, one row per skin name of jxc_skin). A rule changed in the template changes
// every skin.

#include "ui/JxcDialog.h"

#include <QColor>
#include <QHash>

class QComboBox;
class QPushButton;

namespace jxc {

// The names of the skins, in the chooser's order (after 默认).
const QStringList& skinNames();
// The name stored for the default look; the chooser offers it first as 默认.
inline const QString kDefaultSkin = QStringLiteral("Default");
// The chooser's Chinese caption of a skin name.
QString skinCaption(const QString& name);

// Applies the skin to every window; an unknown name or a missing file gives the default look.
// Returns false when the default look was used instead of the named skin (true for "Default").
bool ChangeSkin(const QString& name);

// The skin in use ("" for the default look).
QString currentSkin();

// The colours of a skin by the names the template uses (window, text, accent, highlight,
// topStart, topEnd, title, ...); the default look's for a name that is no skin.
QHash<QString, QColor> skinColours(const QString& name);
// The colour `key` of the skin in use.
QColor skinColour(const QString& key);
// The style sheet of a skin, made from the template.
QString skinSheet(const QString& name);
// Tells about every change of skin, so that pictures drawn in the skin's colours follow it.
class SkinNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};
SkinNotifier* skinNotifier();

class SkinDialog : public JxcDialog {
    Q_OBJECT
public:
    explicit SkinDialog(QWidget* parent = nullptr);

    QComboBox* comSkin = nullptr;
    QPushButton* btnOK = nullptr;

    void FormActivate() override;
    void btnOKClick();
    void ChangeSkin(const QString& name) { jxc::ChangeSkin(name); }

private:
    bool loading_ = false;
};

}  // namespace jxc
