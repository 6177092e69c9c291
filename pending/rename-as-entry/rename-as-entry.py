import re,sys
def edit(p, pairs):
    s=open(p).read()
    for a,b in pairs:
        if a not in s: sys.exit("missing in %s: %s" % (p, a[:70]))
        s=s.replace(a,b,1)
    open(p,'w').write(s)

edit('src/drives/disk_error.h', [
("""struct DiskError {
    int kind = errkind::Media;""","""// Why DOS itself refuses an operation that a program's error handling sees
// as a media error: the command interpreter says so ("Access denied", "File
// creation error") instead of asking "Abort, Retry, Ignore?".
enum class Refusal {
    None,
    AccessDenied,    // a read-only file deleted, a directory written as a file
    NoRoomForEntry,  // the directory has no free entry (a full root)
};

struct DiskError {
    int kind = errkind::Media;"""),
("""    std::string name;  // the DOS path on that drive
};""","""    std::string name;  // the DOS path on that drive
    Refusal refusal = Refusal::None;
};"""),
])

edit('src/dos/session/critical_error.h', [
("""            if (!isCriticalError(e.kind)) throw;""","""            if (!isCriticalError(e.kind) || e.refusal != Refusal::None) throw;"""),
])

edit('src/drives/drive_media.h', [
("""struct MediaNode {
    NodeKind kind = NodeKind::Missing;
    std::uintmax_t size = 0;
};""","""struct MediaNode {
    NodeKind kind = NodeKind::Missing;
    std::uintmax_t size = 0;
    std::uint8_t attributes = 0;  // an image's entry's (attr::); none in a folder
};"""),
("""    virtual void removeFile(const DosParts& path) = 0;""","""    virtual void removeFile(const DosParts& path) = 0;
    // Gives an existing file a new name in its directory (a valid DOS name
    // that nothing there holds), keeping everything else of it.
    virtual void rename(const DosParts& path, const std::string& newName) = 0;"""),
])

for h in ['src/drives/folder_media.h','src/drives/image_media.h']:
    edit(h, [("""    void removeFile(const DosParts& path) override;""","""    void removeFile(const DosParts& path) override;
    void rename(const DosParts& path, const std::string& newName) override;""")])

edit('src/drives/folder_media.cpp', [
("""void FolderMedia::removeFile(const DosParts& path) {""","""void FolderMedia::rename(const DosParts& path, const std::string& newName) {
    bool exists = false;
    auto from = hostOf(path, exists);
    if (!from || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    DosParts renamed = path;
    renamed.back() = newName;
    bool taken = false;
    auto to = hostOf(renamed, taken);
    if (!to || taken) throw MediaFailure{errkind::FileNotFound, {}};
    // Whatever holds the new name on the host (even what DOS does not see:
    // a link, a FIFO) is never renamed over.
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) throw MediaFailure{errkind::FileNotFound, {}};
        hostFailure(errno, "rename", *from, errkind::Media);
    }
}

void FolderMedia::removeFile(const DosParts& path) {"""),
])

edit('src/drives/image_media.cpp', [
("""void ImageMedia::makeDirectory(const DosParts& path) {""","""void ImageMedia::rename(const DosParts& path, const std::string& newName) {
    change([&](di::FatImage& img) { img.rename(joined(path), newName); });
}

void ImageMedia::makeDirectory(const DosParts& path) {"""),
("""        node.size = entry->size;
        return node;""","""        node.size = entry->size;
        node.attributes = entry->attributes;
        return node;"""),
])

edit('src/drives/drive.h', [
("""    void remove(std::string_view dosPath);""","""    // A read-only file is refused (Refusal::AccessDenied).
    void remove(std::string_view dosPath);
    // Gives a file a new name (a valid DOS name, not in use) in its
    // directory; its attributes, contents and place stay.
    void rename(std::string_view dosPath, const std::string& newName);"""),
("""    [[noreturn]] void fail(int kind, FileOp op, std::string_view name) const;""","""    [[noreturn]] void fail(int kind, FileOp op, std::string_view name) const;
    // DOS refuses the operation itself (a media error to a program's error handling).
    [[noreturn]] void refuse(Refusal why, FileOp op, std::string_view name) const;"""),
])

edit('src/drives/drive.cpp', [
("""void Drive::failMedia(""","""void Drive::refuse(Refusal why, FileOp op, std::string_view name) const {
    throw DiskError{errkind::Media, op, letter_, std::string(name), why};
}

void Drive::failMedia("""),
("""    if (!guarded(op, name, [&] { return media_->roomForEntry(dir); })) fail(errkind::Media, op, name);""",
 """    if (!guarded(op, name, [&] { return media_->roomForEntry(dir); })) refuse(Refusal::NoRoomForEntry, op, name);"""),
("""    if (at.names(NodeKind::Directory)) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    checkEntryRoom(at, FileOp::WriteOpen, dosPath);""","""    if (at.names(NodeKind::Directory)) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    checkEntryRoom(at, FileOp::WriteOpen, dosPath);"""),
("""    if (!at.names(NodeKind::Missing) && !at.names(NodeKind::File)) fail(errkind::Media, FileOp::WriteOpen, dosPath);""",
 """    if (!at.names(NodeKind::Missing) && !at.names(NodeKind::File)) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);"""),
("""    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (timing_) timing_->updateDirectory(placeOf(at));
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->removeFile(at.parts); });
}""","""    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (at.node->attributes & attr::kReadOnly) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    if (timing_) timing_->updateDirectory(placeOf(at));
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->removeFile(at.parts); });
}

void Drive::rename(std::string_view dosPath, const std::string& newName) {
    checkFault(FileOp::WriteOpen, dosPath);
    Located at = locate(dosPath, FileOp::WriteOpen);
    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (timing_) timing_->updateDirectory(placeOf(at));
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->rename(at.parts, newName); });
}"""),
])

edit('src/dos/shell/cmd_files.cpp', [
("""        try {
            withRetry(s, [&] { d->remove(path); });
        } catch (const DiskError&) {
            s.outLine("File not found");
        }""","""        try {
            withRetry(s, [&] { d->remove(path); });
        } catch (const DiskError& e) {
            s.outLine(e.refusal == Refusal::AccessDenied ? "Access denied" : "File not found");
        }"""),
("""        // A rename is a copy under the new name and the removal of the old.
        try {
            std::string content = readDosFile(s, *d, oldPath);
            writeDosFile(s, *d, newPath, content);
            withRetry(s, [&] { d->remove(oldPath); });
        } catch (const DiskError&) {""","""        // The entry itself is renamed: attributes, contents and place stay.
        try {
            withRetry(s, [&] { d->rename(oldPath, canonicalDosName(newName)); });
        } catch (const DiskError&) {"""),
])
