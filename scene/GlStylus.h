#pragma once
// The stylus: a 3D pointer in the volume's frame, a small blue cone whose
// tip marks a point, a darker shaft behind it and a ball at the shaft's
// end. It turns and moves with the volume, and the user can turn and move
// it with the mouse while it is shown. There is one stylus in the program,
// theStylus, listed among the objects of every scene; it answers to the
// scene that last rebuilt its lists. It starts hidden and not pickable.

#include "GlObject.h"

#include <GL/glew.h>

class GlStylus : public GlObject {
public:
    GlStylus();

    void applyTransform() override;
    // The camera's rotation times the volume's.
    void getRotationReference(Mat4f& m) override;
    // Moves the tip by the drag, never beyond the volume's unit sphere.
    void translate(CPoint point, bool alongViewAxis) override;
    // Key frames leave the stylus where it is.
    void interpolate(const GlObject&, float, bool, const GlObject*, const GlObject*) override {}
    void build() override;

    static void buildDisplayList();
    static GLuint getDisplayList() { return displayList; }
    // Forgets the list without deleting it: for a context that is gone.
    static void forgetDisplayList() { displayList = 0; }

private:
    static GLuint displayList;
};

extern GlStylus theStylus;
