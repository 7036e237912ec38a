#include "engine/documents/DocumentDraft.h"
#include <QWidget>
