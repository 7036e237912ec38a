#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace jxc {

// One running copy per product title and data folder: the first start holds a lock
// file in data/ beside the database; a later start sees it held and ends. A lock left by a process
// that died is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& productTitle);
    bool isFirst() const;
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The lock file used for a title (a hash keeps odd characters out of the name).
    static QString lockPathFor(const QString& productTitle);

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
    bool held_ = false;
};

} // namespace jxc
