#pragma once
// The archive form of a transfer function and its curves, as storyboards
// carry them. A function stores its colour mode, its six curves through
// pointers (null where the mode has no such curve) and its base colour; a
// curve stores its model and its knots. Loading checks what evaluation
// relies on: a known mode with exactly its own curves, and curves of 2 to
// maxNrKnots knots inside the unit square; anything else fails the load
// with std::runtime_error and leaves the function as it was.

#include "ArchiveCollection.h"
#include "ArchiveOwnership.h"
#include "TransFunctTransform.h"
#include "TransferFunction.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class Archive>
void TransFunctTransform::serialize(Archive& archive, const unsigned int version)
{
    boost::serialization::split_member(archive, *this, version);
}

template <class Archive>
void TransFunctTransform::save(Archive& archive, const unsigned int /*version*/) const
{
    ArchivedCollection<const std::vector<float>> xs(knotsX);
    ArchivedCollection<const std::vector<float>> ys(knotsY);
    archive << boost::serialization::make_nvp("model", model);
    archive << boost::serialization::make_nvp("knotsX", xs);
    archive << boost::serialization::make_nvp("knotsY", ys);
}

template <class Archive>
void TransFunctTransform::load(Archive& archive, const unsigned int /*version*/)
{
    int storedModel = 0;
    std::vector<float> xs;
    std::vector<float> ys;
    ArchivedCollection<std::vector<float>> xItems(xs, maxNrKnots);
    ArchivedCollection<std::vector<float>> yItems(ys, maxNrKnots);
    archive >> boost::serialization::make_nvp("model", storedModel);
    archive >> boost::serialization::make_nvp("knotsX", xItems);
    archive >> boost::serialization::make_nvp("knotsY", yItems);
    if (storedModel != polyline && storedModel != spline)
        throw std::runtime_error("TransFunctTransform::load() : unexpected value for model.");
    if (xs.size() != ys.size())
        throw std::runtime_error("TransFunctTransform::load() : knot coordinates do not pair up.");
    std::vector<Knot> knots;
    for (std::size_t i = 0; i < xs.size(); ++i)
        knots.emplace_back(xs[i], ys[i]);
    TransFunctTransform loaded(storedModel);
    if (loaded.setKnots(knots) != 0)
        throw std::runtime_error("TransFunctTransform::load() : unexpected knots.");
    *this = std::move(loaded);
    clearCache();
}

template <class Archive>
void TransferFunction::serialize(Archive& archive, const unsigned int version)
{
    boost::serialization::split_member(archive, *this, version);
}

template <class Archive>
void TransferFunction::save(Archive& archive, const unsigned int /*version*/) const
{
    const TransFunctTransform* curves[] = {rTransform.get(), gTransform.get(), bTransform.get(),
                                           lTransform.get(), vTransform.get(), aTransform.get()};
    archive << boost::serialization::make_nvp("type", type);
    archive << boost::serialization::make_nvp("rTransform", curves[0]);
    archive << boost::serialization::make_nvp("gTransform", curves[1]);
    archive << boost::serialization::make_nvp("bTransform", curves[2]);
    archive << boost::serialization::make_nvp("lTransform", curves[3]);
    archive << boost::serialization::make_nvp("vTransform", curves[4]);
    archive << boost::serialization::make_nvp("aTransform", curves[5]);
    archive << boost::serialization::make_nvp("baseColorVA", baseColorVA);
}

template <class Archive>
void TransferFunction::load(Archive& archive, const unsigned int /*version*/)
{
    static const char* const names[] = {"rTransform", "gTransform", "bTransform",
                                        "lTransform", "vTransform", "aTransform"};
    int storedType = 0;
    archive >> boost::serialization::make_nvp("type", storedType);
    std::array<CurvePtr, 6> curves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        TransFunctTransform* curve = nullptr;
        archive >> boost::serialization::make_nvp(names[i], curve);
        curves[i] = adoptArchivePointer(curve, true, "TransferFunction::load()");
    }
    COLORREF storedBase = 0;
    archive >> boost::serialization::make_nvp("baseColorVA", storedBase);

    if (storedType != RGBA && storedType != LA && storedType != VA)
        throw std::runtime_error("TransferFunction::load() : unexpected value for type.");
    const TransferFunction shape(storedType);
    const CurvePtr* expected[] = {&shape.rTransform, &shape.gTransform, &shape.bTransform,
                                  &shape.lTransform, &shape.vTransform, &shape.aTransform};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if ((*expected[i] == nullptr) != (curves[i] == nullptr))
            throw std::runtime_error("TransferFunction::load() : curves do not match the colour mode.");
    }
    type = storedType;
    rTransform = std::move(curves[0]);
    gTransform = std::move(curves[1]);
    bTransform = std::move(curves[2]);
    lTransform = std::move(curves[3]);
    vTransform = std::move(curves[4]);
    aTransform = std::move(curves[5]);
    baseColorVA = storedBase == 0 ? white : storedBase;
}

namespace boost::serialization {

// Curves and functions read through pointers are noted, so that their
// owners can claim them (ArchiveOwnership.h).
template <class Archive>
void load_construct_data(Archive& /*archive*/, TransFunctTransform* curve, const unsigned int /*version*/)
{
    ::new (curve) TransFunctTransform(TransFunctTransform::polyline);
    noteArchiveCreated(curve);
}

template <class Archive>
void load_construct_data(Archive& /*archive*/, TransferFunction* function, const unsigned int /*version*/)
{
    ::new (function) TransferFunction();
    noteArchiveCreated(function);
}

} // namespace boost::serialization
