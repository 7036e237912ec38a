#pragma once
// A bench that times a print preview's opening closes the preview as soon as it shows.

#include "ui/PrintPreview.h"

#include <QApplication>
#include <QTimer>

namespace jxc::bench {

class PreviewCloser {
public:
    PreviewCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* preview = qobject_cast<PrintPreview*>(QApplication::activeModalWidget())) {
                timer_.stop();
                preview->reject();
            }
        });
        timer_.start(1);
    }

private:
    QTimer timer_;
};

}  // namespace jxc::bench
