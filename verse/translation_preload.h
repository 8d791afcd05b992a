// A translation read on a worker thread while its user does other work, as
// the window reads the stored one while it builds its widgets.
#pragma once

#include "verse/verse_api.h"

#include <QString>

#include <future>

namespace verse {

class TranslationPreload {
public:
    TranslationPreload() = default;  // nothing read
    // Starts reading load_translation(base_dir, display_name).
    TranslationPreload(const QString& base_dir, const QString& display_name);
    TranslationPreload(TranslationPreload&&) noexcept = default;
    // Both wait for a read still running, as the future of an async call does.
    TranslationPreload& operator=(TranslationPreload&&) noexcept = default;
    ~TranslationPreload() = default;

    // load_translation(base_dir, display_name): the one read, when it was
    // started for exactly these, else read now. A read for other names is
    // waited for and dropped first, so that two translations are never held
    // at once. Only the first call can take the read.
    Translation take(const QString& base_dir, const QString& display_name);

private:
    QString dir_;
    QString name_;
    std::future<Translation> read_;
};

}  // namespace verse
