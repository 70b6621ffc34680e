/*
 * RawDataInfo is a plain record of a raw volume's layout: type, byte and scan order, sizes, z step
 * and origin, pixel size, and minimum and maximum values kept in fixed-width slots. toSlot stores
 * a value's bytes in a slot's low bytes, and slotValue<T> reads them back as T, so one field
 * serves every sample type. bytesPerSample gives the sample width of a type code.
 */
#include "RawDataInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RawDataInfo, AClearedRecordIsUnsignedCharLittleEndianUpsideDown) {
    const RawDataInfo info;
    EXPECT_EQ(info.dataType, rawUnsignedChar);
    EXPECT_EQ(info.byteOrder, 0);
    EXPECT_EQ(info.scanOrder, 0);
    EXPECT_EQ(info.zSize, 0);
    EXPECT_EQ(info.headerSize, 0);
    EXPECT_EQ(info.minValue, 0u);
    EXPECT_EQ(info.pixelSize[2], 0.0);
}

TEST(RawDataInfo, ACopyKeepsEveryFieldAndBothValueSlots) {
    RawDataInfo info;
    info.headerSize = 512;
    info.dataType = rawDouble;
    info.byteOrder = 1;
    info.scanOrder = 1;
    info.width = 640;
    info.height = 480;
    info.zSize = 300;
    info.zStep = 2;
    info.zOrigin = -7;
    info.pixelSize[0] = info.pixelSize[1] = 0.025;
    info.pixelSize[2] = 0.05;
    info.minValue = RawDataInfo::toSlot(-1.5);
    info.maxValue = RawDataInfo::toSlot(1e300);
    const RawDataInfo copy = info;
    // Equal bytes show that the copy carries every field unchanged.
    EXPECT_EQ(std::memcmp(&copy, &info, sizeof info), 0);
    EXPECT_EQ(RawDataInfo::slotValue<double>(copy.minValue), -1.5);
    EXPECT_EQ(RawDataInfo::slotValue<double>(copy.maxValue), 1e300);
}

TEST(RawDataInfo, SlotsHoldNarrowValuesInTheirLowBytes) {
    // -5 as a short is 0xFFFB, and the higher bytes stay 0 rather than carrying the sign.
    EXPECT_EQ(RawDataInfo::toSlot(short{-5}), 0xFFFBu);
    EXPECT_EQ(RawDataInfo::toSlot(std::int32_t{-1}), 0xFFFFFFFFu);
    EXPECT_EQ(RawDataInfo::slotValue<short>(0xFFFBu), -5);
    // Only the two low bytes, 0xFFFF, count for an unsigned short.
    EXPECT_EQ(RawDataInfo::slotValue<unsigned short>(0x1234FFFFu), 0xFFFF); // only the low bytes count
    EXPECT_EQ(RawDataInfo::slotValue<float>(RawDataInfo::toSlot(2.5f)), 2.5f);
    EXPECT_EQ(RawDataInfo::slotValue<std::int64_t>(RawDataInfo::toSlot(std::int64_t{-9})), -9);
}

TEST(RawDataInfo, SampleSizes) {
    const int expected[] = {1, 2, 2, 4, 4, 4, 8, 8, 8};
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(RawDataInfo::bytesPerSample(type), expected[type]) << type;
    // Any code outside 0 to 8 falls back to one byte.
    EXPECT_EQ(RawDataInfo::bytesPerSample(9), 1);
    EXPECT_EQ(RawDataInfo::bytesPerSample(-1), 1);
}

} // namespace
