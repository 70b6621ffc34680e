/*
 * Implements 1-based access to the storyboard's key-frame list. at() is the shared bounds check,
 * and each caller passes it its own error text.
 */
#include "FlightRecStoryboard.h"

#include <iterator>
#include <stdexcept>

std::list<KeyFrame>::iterator FlightRecStoryboard::at(int idx, const char* error)
{
    if (idx < 1 || idx > getNrKeyFrames()) {
        throw std::runtime_error(error);
    }
    // std::next walks the list node by node, so access is linear in idx; idx 1 is begin().
    return std::next(keyFrames.begin(), idx - 1);
}

KeyFrame& FlightRecStoryboard::operator[](int idx)
{
    return *at(idx, "FlightRecStoryboard::operator[] : index out of bounds.");
}

const KeyFrame& FlightRecStoryboard::operator[](int idx) const
{
    // The const overload reuses the non-const one through const_cast; it only reads the frame.
    return const_cast<FlightRecStoryboard&>(*this)[idx];
}

void FlightRecStoryboard::insertKeyFrame(int idx, const KeyFrame& keyFrame)
{
    const int size = getNrKeyFrames();
    // The copy goes after frame idx: with three frames, idx 1 makes it frame 2 and idx 3 appends
    // it. Index 0 is allowed only on an empty list, where the copy becomes frame 1.
    if (idx < 0 || idx > size || (idx == 0 && size != 0)) {
        throw std::runtime_error("FlightRecStoryboard::insertKeyFrame() : index out of bounds.");
    }
    keyFrames.insert(std::next(keyFrames.begin(), idx), keyFrame);
}

void FlightRecStoryboard::replaceKeyFrame(int idx, const KeyFrame& keyFrame)
{
    *at(idx, "FlightRecStoryboard::replaceKeyFrame() : index out of bounds.") = keyFrame;
}

void FlightRecStoryboard::deleteKeyFrame(int idx)
{
    keyFrames.erase(at(idx, "FlightRecStoryboard::deleteKeyFrame() : index out of bounds."));
}
