#include "server/tsql/commit_watch.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsql {

namespace {

constexpr size_t kMappedBytes = 4096;

const quint64 *map_header(const QString &shmFile)
{
    const int fd = ::open(QFile::encodeName(shmFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void *mapped = MAP_FAILED;
    // A file shorter than the headers is still being set up by SQLite.
    if (::fstat(fd, &status) == 0 && status.st_size >= CommitWatch::kHeaderBytes)
        mapped = ::mmap(nullptr, kMappedBytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<const quint64 *>(mapped);
}

// Word by word with atomic loads: another process writes these pages.
CommitWatch::Header header_words(const quint64 *header)
{
    CommitWatch::Header words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = __atomic_load_n(header + i, __ATOMIC_ACQUIRE);
    return words;
}

} // namespace

CommitWatch::CommitWatch(const QString &dataDir, const QStringList &databases)
{
    m_usable = true;
    for (const QString &name : databases) {
        const quint64 *header = map_header(QDir(dataDir).absoluteFilePath(name + QStringLiteral(".db-shm")));
        if (!header)
            m_usable = false;
        else
            m_headers.push_back(header);
    }
}

CommitWatch::~CommitWatch()
{
    for (const quint64 *header : m_headers)
        ::munmap(const_cast<quint64 *>(header), kMappedBytes);
}

CommitWatch::Mark CommitWatch::mark() const
{
    Mark mark(m_headers.size());
    for (size_t db = 0; db < m_headers.size(); ++db)
        mark[db] = header_words(m_headers[db]);
    return mark;
}

bool CommitWatch::unchangedSince(const Mark &mark) const
{
    if (!m_usable || mark.size() != m_headers.size())
        return false;
    for (size_t db = 0; db < m_headers.size(); ++db) {
        if (header_words(m_headers[db]) != mark[db])
            return false;
    }
    return true;
}

} // namespace tsql
