/*
 * Filters a line edit while the user types, rewriting its text without the dropped characters and
 * keeping the cursor in place.
 */
#include "shell/admin/AdminUi.h"

#include <QLineEdit>

namespace jxc {

void dropTypedPunctuation(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString kept;
        for (const QChar ch : text) {
            const ushort u = ch.unicode();
            if ((u >= 33 && u <= 47) || u == 63 || u == 64) continue;
            kept += ch;
        }
        if (kept != text) {
            // Typing - after ab in abc: cursor 3, sizes 4 and 3, so it returns to 2.
            const int pos = edit->cursorPosition() - int(text.size() - kept.size());
            edit->setText(kept);
            edit->setCursorPosition(qMax(0, pos));
        }
    });
}

}  // namespace jxc
