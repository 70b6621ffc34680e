#pragma once
// Creation by class: the document template makes the program's document,
// frame and view from the classes it was given, which declare themselves
// creatable with DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE.

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();

    // A new object of the class (the caller owns it), null when the class
    // cannot be created.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNCREATE(theClass)              \
public:                                          \
    static const CRuntimeClass class##theClass;  \
    static CCmdTarget* CreateObject();

#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                  \
    CCmdTarget* theClass::CreateObject() { return new theClass; }                \
    const CRuntimeClass theClass::class##theClass = {#theClass, &theClass::CreateObject};
