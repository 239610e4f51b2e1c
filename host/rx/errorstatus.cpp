/*
 * Maps each Acad::ErrorStatus value to its enumerator's name as wide text for messages, and maps
 * any value without a case to "Unknown".
 */
#include "errorstatus.h"

const wchar_t* acadErrorStatusText(Acad::ErrorStatus es) {
    using namespace Acad;
    switch (es) {
// NAME(x) expands to a case returning the enumerator's spelling. # stringifies x and L## makes the
// literal wide, so NAME(eOk) returns L"eOk".
#define NAME(x) \
    case x:     \
        return L## #x;
        // A new enumerator needs its own NAME line here, or it reads as "Unknown". The order of
        // cases does not matter, and two names with one value would not compile.
        NAME(eOk)
        NAME(eNotImplementedYet)
        NAME(eNotApplicable)
        NAME(eInvalidInput)
        NAME(eAmbiguousInput)
        NAME(eOutOfMemory)
        NAME(eInvalidOpenState)
        NAME(eNullObjectId)
        NAME(eNullHandle)
        NAME(eNullPtr)
        NAME(eNotInDatabase)
        NAME(eAlreadyInDb)
        NAME(eDuplicateKey)
        NAME(eKeyNotFound)
        NAME(eInvalidKey)
        NAME(eInvalidIndex)
        NAME(eWasErased)
        NAME(eWasOpenForRead)
        NAME(eWasOpenForWrite)
        NAME(eLockViolation)
        NAME(eWasNotOpenForWrite)
        NAME(eNotOpenForWrite)
        NAME(eWrongObjectType)
        NAME(eWrongDatabase)
        NAME(eInvalidBlockName)
        NAME(eDuplicateRecordName)
        NAME(eSelfReference)
        NAME(eCannotExplodeEntity)
        NAME(eOnLockedLayer)
        NAME(eInvalidExtents)
        NAME(eFileNotFound)
        NAME(eFileAccessErr)
        NAME(eFileSharingViolation)
        NAME(eNotADrawingFile)
        NAME(eDwgCorrupt)
        NAME(eBadDxfSequence)
        NAME(eInvalidDxfCode)
        NAME(eWriteError)
        NAME(eIsAFolder)
        NAME(eRecoveredFromFile)
        NAME(eNoDatabase)
        NAME(eNotAFile)
        NAME(eInvalidFieldCode)
        NAME(eBlockNotFound)
#undef NAME
    }
    // Reached by any value with no case, for example one cast from an int the enum does not name.
    return L"Unknown";
}
