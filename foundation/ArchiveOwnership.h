#pragma once
// Objects that an archive load creates for pointers. The library resolves a
// stored reference to an object read earlier by handing out that object's
// address again, and a damaged file can aim such a reference at an object
// that is already owned, or at a member of another object. An owner that
// takes a loaded pointer over therefore claims it: a claim succeeds once
// for each object the library made for a pointer, and fails for anything
// else. The library also leaves behind an object whose reading failed;
// a load that fails destroys what nobody claimed.

#include <boost/serialization/nvp.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

using ArchiveObjectDeleter = void (*)(const void* object);

// Called by the construction hooks of every class loaded through pointers,
// with the address its owner will see.
void noteArchiveCreated(const void* object, ArchiveObjectDeleter deleter);

template <class T>
void noteArchiveCreated(const T* object)
{
    noteArchiveCreated(object, [](const void* p) { delete static_cast<const T*>(p); });
}

// True the first time for an object noted above; false for any other
// address and for every later claim.
bool claimArchiveCreated(const void* object);

// Forgets every note without touching the objects: a load begins with
// none, since objects noted by earlier reads have owners of their own.
void forgetArchiveCreated();
// Destroys every object noted since then that nobody claimed, and forgets
// the notes.
void destroyUnclaimedArchiveObjects();

// Takes over a loaded pointer; null stays null when allowed. Throws
// std::runtime_error with what in the text for a pointer it may not own.
template <class T>
std::unique_ptr<T> adoptArchivePointer(T* object, bool nullAllowed, const char* what)
{
    if (object == nullptr) {
        if (!nullAllowed)
            throw std::runtime_error(std::string(what) + " : missing object.");
        return nullptr;
    }
    if (!claimArchiveCreated(object))
        throw std::runtime_error(std::string(what) + " : object stored twice.");
    return std::unique_ptr<T>(object);
}

// What an archive that checks a file's class and object numbers against the
// library's own (see StoryboardArchive.cpp) must be told, as the file does
// not show it: the library numbers a class for every collection of numbers
// without a mark in the file, and it reads the stored class's name only for
// a pointer to a class with virtual functions.
class ArchiveReadGuard {
public:
    virtual void noteUnmarkedClass(const std::type_info& type) = 0;
    // The next pointer read is one to a class with virtual functions.
    virtual void notePolymorphicPointerNext() = 0;

protected:
    ~ArchiveReadGuard() = default;
};

template <class Archive>
ArchiveReadGuard* archiveReadGuard(Archive& archive)
{
    return dynamic_cast<ArchiveReadGuard*>(&archive);
}

// Reads a pointer to a class with virtual functions, telling a guard.
template <class Archive, class T>
void loadPolymorphicPointer(Archive& archive, const char* name, T*& pointer)
{
    if (ArchiveReadGuard* guard = archiveReadGuard(archive))
        guard->notePolymorphicPointerNext();
    archive >> boost::serialization::make_nvp(name, pointer);
}
