/*
 * Edits a single rich-text note that is read from an HTML file when the window is activated and
 * written back when it closes. FormActivate resets the toolbar and loads the file, and done()
 * leads to FormClose, which saves. Two flags tie these together: active_ stops a repeated
 * activation from reloading over unsaved edits, and loaded_ stops a note that could not be read
 * from being overwritten. The toolbar handlers each build a format holding just the property they
 * change and pass it to mergeFormat, which applies it to the selection or to the text typed next.
 */
#include "shell/NotesWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace jxc {

namespace {
struct NamedColour {
    const char* name;
    QColor colour;
};
// Black has to stay first, because FormActivate selects index 0 and sets the typing colour to
// black to match.
const NamedColour kColours[] = {
    {"黑色", QColor(0, 0, 0)},       {"红色", QColor(200, 0, 0)},    {"绿色", QColor(0, 128, 0)},
    {"蓝色", QColor(0, 0, 220)},     {"紫色", QColor(128, 0, 128)},  {"橙色", QColor(230, 120, 0)},
    {"灰色", QColor(128, 128, 128)}, {"褐色", QColor(128, 64, 0)},
};

// 宋体 where the desktop has it, else the nearest CJK serif face.
QString noteFontFamily() {
    const QStringList families = QFontDatabase::families();
    for (const QString& f : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                             QStringLiteral("Noto Sans CJK SC")})
        if (families.contains(f)) return f;
    return QFont().family();
}

// ASCII letters, digits and the underscore count as word characters; Chinese characters do not. So
// a search for 价 still matches inside 单价表, while cat is not matched inside cat5.
bool isWordChar(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')); }
}  // namespace

NotesWindow::NotesWindow(QWidget* parent, const QString& fileName) : JxcDialog(parent), fileName_(fileName) {
    setWindowTitle(QStringLiteral("便签记录"));
    setFixedSize(808, 451);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    auto* tools = new QHBoxLayout();
    tools->setSpacing(4);
    // Auto-default is switched off on the buttons, otherwise Enter pressed in a field of the
    // dialog could trigger one of them.
    auto styleButton = [this, tools](const QString& text, const QString& css) {
        auto* b = new QPushButton(text, this);
        b->setFixedSize(30, 28);
        b->setAutoDefault(false);
        b->setStyleSheet(css + QStringLiteral("padding:0; font-size:15px;"));
        tools->addWidget(b);
        return b;
    };
    btnJc = styleButton(QStringLiteral("B"), QStringLiteral("font-weight:bold;"));
    btnXt = styleButton(QStringLiteral("I"), QStringLiteral("font-style:italic;"));
    btnXhx = styleButton(QStringLiteral("U"), QStringLiteral("text-decoration:underline;"));
    btnClock = new QPushButton(this);
    btnClock->setFixedSize(30, 28);
    btnClock->setAutoDefault(false);
    btnClock->setToolTip(QStringLiteral("插入当前时间"));
    {
        // A small clock face.
        QPixmap pm(20, 20);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 90, 160), 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(14, 12));
        // The painter has to let go of the pixmap before the icon is made from it.
        p.end();
        btnClock->setIcon(QIcon(pm));
    }
    tools->addWidget(btnClock);
    tools->addSpacing(10);
    tools->addWidget(new QLabel(QStringLiteral("字体"), this));
    fontName = new QFontComboBox(this);
    fontName->setMaximumWidth(170);
    tools->addWidget(fontName);
    tools->addWidget(new QLabel(QStringLiteral("大小"), this));
    fontSize = new QSpinBox(this);
    fontSize->setRange(6, 72);
    fontSize->setValue(12);
    fontSize->setMinimumWidth(64);
    tools->addWidget(fontSize);
    fontColor = new QComboBox(this);
    // The colour itself is stored as the item's data, which the currentIndexChanged handler below
    // reads back, so the list can be reordered or extended without touching that handler.
    for (const NamedColour& c : kColours) {
        QPixmap swatch(14, 14);
        swatch.fill(c.colour);
        fontColor->addItem(QIcon(swatch), QString::fromUtf8(c.name), c.colour);
    }
    tools->addWidget(fontColor);
    tools->addStretch(1);
    root->addLayout(tools);

    auto* find = new QHBoxLayout();
    find->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tword = new QLineEdit(this);
    find->addWidget(tword, 1);
    btnSearch = new QPushButton(QStringLiteral("查找(F5)"), this);
    btnSearch->setAutoDefault(false);
    find->addWidget(btnSearch);
    root->addLayout(find);

    bqNote = new QTextEdit(this);
    // The note is a page of its own: its colours (black by default) are chosen for white paper.
    bqNote->setProperty("role", QStringLiteral("paper"));
    bqNote->setAcceptRichText(true);
    bqNote->setLineWrapMode(QTextEdit::NoWrap);
    bqNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bqNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(bqNote, 1);

    // Connected only after the controls are filled, since adding the first colour or setting the
    // size would otherwise already run the format handlers, which write to bqNote.
    connect(btnJc, &QPushButton::clicked, this, &NotesWindow::btnJcClick);
    connect(btnXt, &QPushButton::clicked, this, &NotesWindow::btnXtClick);
    connect(btnXhx, &QPushButton::clicked, this, &NotesWindow::btnXhxClick);
    connect(btnClock, &QPushButton::clicked, this, &NotesWindow::btnClockClick);
    connect(btnSearch, &QPushButton::clicked, this, &NotesWindow::btnSearchClick);
    connect(fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({f.family()});
        mergeFormat(fmt);
    });
    connect(fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat fmt;
        fmt.setFontPointSize(size);
        mergeFormat(fmt);
    });
    connect(fontColor, &QComboBox::currentIndexChanged, this, [this](int index) {
        QTextCharFormat fmt;
        fmt.setForeground(fontColor->itemData(index).value<QColor>());
        mergeFormat(fmt);
    });

    bindKey(Qt::Key_F5, [this] { btnSearchClick(); });
}

// Loading, saving and the error message at closing all take the path from here, so they cannot
// drift apart.
QString NotesWindow::notePath() const { return homePath(fileName_); }

void NotesWindow::FormActivate() {
    if (active_) return;  // coming back from the message box of a failed read
    active_ = true;
    bqNote->clear();
    bqNote->setReadOnly(false);
    fontSize->setValue(12);
    fontName->setCurrentFont(QFont(noteFontFamily()));
    fontColor->setCurrentIndex(0);
    // Set explicitly because a control that already shows its default sends no change signal: with
    // the size still at 12, setValue(12) would leave the editor's own format untouched.
    QTextCharFormat fmt;
    fmt.setFontPointSize(12);
    fmt.setFontFamilies({noteFontFamily()});
    fmt.setForeground(Qt::black);
    bqNote->setCurrentCharFormat(fmt);

    // A missing file counts as loaded, so the first close creates it.
    loaded_ = true;
    const QString path = notePath();
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            bqNote->setHtml(QString::fromUtf8(f.readAll()));
        } else {
            // Keep the file as it is: an empty editor must not replace it on close.
            loaded_ = false;
            bqNote->setReadOnly(true);
            msg::info(QStringLiteral("便签文件无法读取：") + path + QStringLiteral("\n本次打开的便签不能修改，原文件保持不变。"));
        }
    }
    tword->clear();
}

// Clearing active_ comes before the early return, so the next activation reads the file again even
// after a failed load.
void NotesWindow::FormClose() {
    active_ = false;
    if (!loaded_) return;
    // QSaveFile writes to a temporary file and replaces the note only in commit(), so a failed
    // save leaves the previous note intact. commit() also reports earlier write errors, which is
    // why the result of write() is not looked at.
    QSaveFile f(notePath());
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        f.write(bqNote->toHtml().toUtf8());
        ok = f.commit();
    }
    if (!ok) msg::info(QStringLiteral("便签保存失败：") + notePath());
}

// Visibility is read before the base class hides the window. A call on a window that is not
// showing therefore saves nothing, and one closing does not save twice.
void NotesWindow::done(int result) {
    const bool wasVisible = isVisible();
    JxcDialog::done(result);
    if (wasVisible) FormClose();
}

// Properties missing from the format keep their present values, so changing the size leaves bold
// or colour alone. Focus returns to the note so that typing goes on with the new format.
void NotesWindow::mergeFormat(const QTextCharFormat& format) {
    QTextCursor c = bqNote->textCursor();
    c.mergeCharFormat(format);  // without a selection this sets the format of the text typed next
    bqNote->mergeCurrentCharFormat(format);
    bqNote->setFocus();
}

void NotesWindow::btnJcClick() {
    QTextCharFormat fmt;
    // Any weight above Normal counts as bold, so DemiBold text is switched back to Normal rather
    // than up to Bold.
    fmt.setFontWeight(bqNote->currentCharFormat().fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    mergeFormat(fmt);
}

void NotesWindow::btnXtClick() {
    QTextCharFormat fmt;
    fmt.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    mergeFormat(fmt);
}

void NotesWindow::btnXhxClick() {
    QTextCharFormat fmt;
    fmt.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    mergeFormat(fmt);
}

// Uses a cursor of its own rather than the editor's, so text selected in the note is not replaced
// by the stamp. Repeated clicks put the newest stamp on top.
void NotesWindow::btnClockClick() {
    // The stamp goes in front of the note; the note keeps its formatting.
    QTextCursor c(bqNote->document());
    c.movePosition(QTextCursor::Start);
    // On a line of its own, so that it does not run into the first line of the note.
    c.insertText(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QLatin1Char('\n'));
}

// Finds the first whole-word match counted from the start of the note, wherever the caret is,
// ignoring case.
void NotesWindow::btnSearchClick() {
    const QString word = tword->text().trimmed();
    if (word.isEmpty()) return;
    // The plain text has one character for each document position, so an index found here can be
    // used directly as a cursor position.
    const QString text = bqNote->document()->toPlainText();
    int from = 0;
    while (true) {
        const int at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0) return;  // not found: the caret stays where it was
        const int end = at + int(word.size());
        // A side of the match is refused only when the characters on both sides of that edge are
        // word characters. Searching cat in "concat cat" first hits 3, where n stands before it,
        // and is refused; the next hit is 7, after a space and ending at the text's end, 10, and
        // is taken.
        const bool startOk = at == 0 || !isWordChar(text.at(at - 1)) || !isWordChar(word.front());
        const bool endOk = end >= text.size() || !isWordChar(text.at(end)) || !isWordChar(word.back());
        if (startOk && endOk) {
            QTextCursor c(bqNote->document());
            c.setPosition(at);
            bqNote->setTextCursor(c);
            bqNote->setFocus();
            return;
        }
        // Advances by one character, not by the word's length, so overlapping hits are tried: for
        // a-a in "ba-a-a" the hit at 1 is refused and the one at 3 is found.
        from = at + 1;
    }
}

}  // namespace jxc
