#pragma once
// The user's global preferences, kept in the registry section
// "Preferences". A record reads the section when it is built and writes it
// back when it is destroyed; a copy writes its values again when it ends.
// Setters store without checking. On load the two size choices are
// corrected to the nearest selectable size below, and the frame rate (1 to
// 25) and the maximum-size method (0 or 1) are clamped into their ranges.

#include "WinTypes.h"

#include <string>
#include <vector>

class Preferences {
public:
    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;

    void load();
    void save() const;

    // 0: turning the wheel forward moves the camera farther; 1: closer.
    int getMouseWheelMode() const { return m_mouseWheelMode; }
    void setMouseWheelMode(int mode) { m_mouseWheelMode = mode; }
    bool getAdjustRenderingQuality() const { return m_adjustRenderingQuality; }
    void setAdjustRenderingQuality(bool adjust) { m_adjustRenderingQuality = adjust; }
    // Percent.
    int getJpegQualityFactor() const { return m_jpegQualityFactor; }
    void setJpegQualityFactor(int factor) { m_jpegQualityFactor = factor; }
    // Frames per second of movies.
    int getVideoFramerate() const { return m_videoFramerate; }
    void setVideoFramerate(int framerate) { m_videoFramerate = framerate; }
    // Degrees between the two eyes of the stereo view.
    float getStereoAngle() const { return m_stereoAngle; }
    void setStereoAngle(const float& angle) { m_stereoAngle = angle; }
    bool getDefaultResize() const { return m_defaultResize; }
    void setDefaultResize(bool resize) { m_defaultResize = resize; }
    int getDefaultResizeFactor() const { return m_defaultResizeFactor; }
    void setDefaultResizeFactor(int factor) { m_defaultResizeFactor = factor; }
    // Also the colour of the scale bar.
    COLORREF getClippingBoxColor() const { return m_clippingBoxColor; }
    void setClippingBoxColor(COLORREF color) { m_clippingBoxColor = color; }
    COLORREF getCuttingShapeColor() const { return m_cuttingShapeColor; }
    void setCuttingShapeColor(COLORREF color) { m_cuttingShapeColor = color; }
    // Scale markers on the clipping box: 0 ticks, 1 beads.
    int getTickStyle() const { return m_tickStyle; }
    void setTickStyle(int style) { m_tickStyle = style; }
    // 0: the largest volume edge follows from the video memory size;
    // 1: it is the fixed maximum texture size.
    int getMaxVolSizeMethod() const { return m_maxVolSizeMethod; }
    void setMaxVolSizeMethod(int method) { m_maxVolSizeMethod = method; }
    // MB; 0 means memory shared with the system.
    int getVideoMemSize() const { return m_videoMemSize; }
    void setVideoMemSize(int size) { m_videoMemSize = size; }
    // Voxels per edge.
    int getMaxTexSize() const { return m_maxTexSize; }
    void setMaxTexSize(int size) { m_maxTexSize = size; }

    // The largest volume edge the loader may use; 0 for shared video memory,
    // which the loader turns into a share of the adapter's limit. Throws
    // std::logic_error for an unknown method.
    int getMaxVolSize() const;

    // The selectable sizes, ascending.
    static std::vector<int> getVideoMemSizes();
    static std::vector<int> getVolTexSizes();
    // Conversions of selectable sizes; other sizes throw std::logic_error.
    static std::wstring videoMemSizeToString(int videoMemSize);
    static int videoMemSizeToMaxVolTexSize(int videoMemSize);
    static std::wstring volTexSizeToString(int volTexSize);

private:
    int m_mouseWheelMode;
    bool m_adjustRenderingQuality;
    int m_jpegQualityFactor;
    int m_videoFramerate;
    float m_stereoAngle;
    bool m_defaultResize;
    int m_defaultResizeFactor;
    COLORREF m_clippingBoxColor;
    COLORREF m_cuttingShapeColor;
    int m_tickStyle;
    int m_maxVolSizeMethod;
    int m_videoMemSize;
    int m_maxTexSize;
};
