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

const volatile unsigned char *map_header(const QString &shmFile)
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
    return mapped == MAP_FAILED ? nullptr : static_cast<const volatile unsigned char *>(mapped);
}

} // namespace

CommitWatch::CommitWatch(const QString &dataDir, const QStringList &databases)
{
    m_usable = true;
    for (const QString &name : databases) {
        const volatile unsigned char *header = map_header(QDir(dataDir).absoluteFilePath(name + QStringLiteral(".db-shm")));
        if (!header)
            m_usable = false;
        else
            m_headers.push_back(header);
    }
}

CommitWatch::~CommitWatch()
{
    for (const volatile unsigned char *header : m_headers)
        ::munmap(const_cast<unsigned char *>(header), kMappedBytes);
}

CommitWatch::Mark CommitWatch::mark() const
{
    Mark mark(m_headers.size());
    for (size_t db = 0; db < m_headers.size(); ++db) {
        // Byte by byte through volatile: another process writes these pages.
        for (int i = 0; i < kHeaderBytes; ++i)
            mark[db][size_t(i)] = m_headers[db][i];
    }
    return mark;
}

bool CommitWatch::unchangedSince(const Mark &mark) const
{
    if (!m_usable || mark.size() != m_headers.size())
        return false;
    for (size_t db = 0; db < m_headers.size(); ++db) {
        for (int i = 0; i < kHeaderBytes; ++i) {
            if (m_headers[db][i] != mark[db][size_t(i)])
                return false;
        }
    }
    return true;
}

} // namespace tsql
