#pragma once
// Skins: Qt style sheets in skinfiles/ beside the program, named as the jxc_skin names.

#include "ui/JxcDialog.h"

class QComboBox;
class QPushButton;

namespace jxc {

// The names the chooser offers, in its order.
const QStringList& skinNames();

// Applies the skin to every window; an unknown name or a missing file gives the default look.
// Returns false when the default look was used instead of the named skin.
bool ChangeSkin(const QString& name);

// The skin in use ("" for the default look).
QString currentSkin();

class TF_Skin : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    QComboBox* comSkin = nullptr;
    QPushButton* btnOK = nullptr;

    void FormActivate() override;
    void btnOKClick();
    void ChangeSkin(const QString& name) { jxc::ChangeSkin(name); }

private:
    bool loading_ = false;
};

}  // namespace jxc
