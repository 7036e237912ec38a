#include "shell/Skin.h"

#include "datalayer/Db.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace jxc {

namespace {
QString g_current;

QString readSheet(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}
}  // namespace

const QStringList& skinNames() {
    static const QStringList kNames = {
        QStringLiteral("Black"),           QStringLiteral("Blue"),             QStringLiteral("Caramel"),
        QStringLiteral("Coffee"),          QStringLiteral("DarkRoom"),         QStringLiteral("DarkSide"),
        QStringLiteral("Foggy"),           QStringLiteral("GlassOceans"),      QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"),          QStringLiteral("LiquidSky"),        QStringLiteral("LondonLiquidSky"),
        QStringLiteral("McSkin"),          QStringLiteral("MoneyTwins"),       QStringLiteral("Office2007Black"),
        QStringLiteral("Office2007Blue"),  QStringLiteral("Office2007Green"),  QStringLiteral("Office2007Pink"),
        QStringLiteral("Office2007Silver"), QStringLiteral("Office2010Black"), QStringLiteral("Office2010Blue"),
        QStringLiteral("Office2010Silver"), QStringLiteral("Pumpkin"),         QStringLiteral("Seven"),
        QStringLiteral("Sharp"),           QStringLiteral("Silver"),           QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"),        QStringLiteral("Summer2008"),
    };
    return kNames;
}

bool ChangeSkin(const QString& name) {
    static const bool resourcesReady = (initShellResources(), true);
    Q_UNUSED(resourcesReady);
    QString sheet;
    // Only names of the list become file names: the stored text never picks another path.
    if (skinNames().contains(name)) sheet = readSheet(homePath(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss")));
    const bool found = !sheet.isEmpty();
    if (!found) sheet = readSheet(QStringLiteral(":/shell/default.qss"));
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(sheet);
    g_current = found ? name : QString();
    return found;
}

QString currentSkin() { return g_current; }

TF_Skin::TF_Skin(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("更换皮肤"));
    setFixedSize(433, 110);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    auto* panel = new QFrame(this);
    panel->setProperty("role", QStringLiteral("card"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), panel));
    comSkin = new QComboBox(panel);
    comSkin->setEditable(false);
    comSkin->addItems(skinNames());
    comSkin->setMinimumWidth(160);
    row->addWidget(comSkin, 1);
    btnOK = new QPushButton(QStringLiteral("确定更换"), panel);
    btnOK->setAutoDefault(false);
    row->addWidget(btnOK);
    root->addWidget(panel);

    connect(comSkin, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_ && index >= 0) jxc::ChangeSkin(comSkin->itemText(index));
    });
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
}

void TF_Skin::FormActivate() {
    loading_ = true;
    const QString stored = getFieldValue(QStringLiteral("select skin_name from jxc_skin"));
    comSkin->setCurrentIndex(skinNames().indexOf(stored));
    loading_ = false;
}

void TF_Skin::btnOKClick() {
    if (comSkin->currentIndex() < 0) return;
    execSQL(QStringLiteral("update jxc_skin set skin_name=?"), {comSkin->currentText()});
    close();
}

}  // namespace jxc
