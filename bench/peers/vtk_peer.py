#!/usr/bin/env python3
"""The figures Dravo's own benchmarks are held against, measured with the
general visualization library VTK (Debian's python3-vtk9). Nothing in the
build or the tests uses it; install it only to take these figures.

  vtk_peer.py tiff8 [ROUNDS]
      Reads the 512^3 stack of 8-bit TIFF slices that bench/dataset_loading
      writes ($TMPDIR/dravo-dataset-bench/tif8, run tiff8 there first) with
      vtkTIFFReader, a new reader each round, and prints each round's
      seconds.  Compare with dataset_loading's tiff8 per round, runs
      interleaved.
  vtk_peer.py mip [SECONDS]
      Draws the 256^3 volume of nested shells of bench/VolumeDrawingBench
      at 512 x 512, seen as that benchmark sees it, with the GPU ray caster
      in maximum intensity blending, and prints the milliseconds per frame
      (each frame waits for the adapter).  Both then take about the same
      samples a frame, some 56 million: the benchmark's fragments column,
      and one-voxel steps along the ray caster's 262,000 rays.  Run it
      under an X server on the same Mesa driver (tests/support/with-xvfb
      1280x1024x24 ...), against VolumeDrawingBench
      --benchmark_filter='blend:2/illum:0/quality:0', both pinned to the
      same cores: llvmpipe starts a thread for each core it may use.
"""
import os
import sys
import time


def tiff8(rounds):
    from vtkmodules.vtkIOImage import vtkTIFFReader

    folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), "dravo-dataset-bench", "tif8")
    if not os.path.exists(os.path.join(folder, "stack0512.tif")):
        sys.exit("no stack in %s: run bench/dataset_loading --benchmark_filter=tiff8 first" % folder)
    for _ in range(rounds):
        reader = vtkTIFFReader()
        reader.SetFilePrefix(os.path.join(folder, "stack"))
        reader.SetFilePattern("%s%04d.tif")
        reader.SetFileNameSliceOffset(1)
        reader.SetDataExtent(0, 511, 0, 511, 0, 511)
        start = time.perf_counter()
        reader.Update()
        seconds = time.perf_counter() - start
        dims = reader.GetOutput().GetDimensions()
        if dims != (512, 512, 512):
            sys.exit("read %s voxels" % (dims,))
        print("tiff8 read %.3f s" % seconds, flush=True)


def shells(edge):
    import numpy as np

    c = (np.arange(edge, dtype=np.float32) + 0.5) / edge * 2.0 - 1.0
    z, y, x = np.meshgrid(c, c, c, indexing="ij")
    r = np.sqrt(x * x + y * y + z * z)
    return np.where(r < 1.0, 255.0 * (1.0 - r), 0.0).astype(np.uint8)


def mip(seconds):
    from vtkmodules.util.numpy_support import numpy_to_vtk
    from vtkmodules.vtkCommonDataModel import vtkImageData, vtkPiecewiseFunction
    from vtkmodules.vtkRenderingCore import (vtkColorTransferFunction, vtkRenderer, vtkRenderWindow, vtkVolume,
                                             vtkVolumeProperty)
    from vtkmodules.vtkRenderingVolume import vtkGPUVolumeRayCastMapper
    import vtkmodules.vtkRenderingOpenGL2  # noqa: F401 (the OpenGL render window)
    import vtkmodules.vtkRenderingVolumeOpenGL2  # noqa: F401 (the GPU ray caster)

    edge, frame = 256, 512
    image = vtkImageData()
    image.SetDimensions(edge, edge, edge)
    image.GetPointData().SetScalars(numpy_to_vtk(shells(edge).ravel(), deep=True))
    mapper = vtkGPUVolumeRayCastMapper()
    mapper.SetInputData(image)
    mapper.SetBlendModeToMaximumIntensity()
    mapper.SetAutoAdjustSampleDistances(False)
    mapper.SetSampleDistance(1.0)
    colors = vtkColorTransferFunction()
    colors.AddRGBPoint(0, 0.0, 1.0, 0.5)
    colors.AddRGBPoint(255, 1.0, 0.5, 0.5)
    opacity = vtkPiecewiseFunction()
    opacity.AddPoint(0, 0.0)
    opacity.AddPoint(60, 0.0)
    opacity.AddPoint(255, 0.19)
    prop = vtkVolumeProperty()
    prop.SetColor(colors)
    prop.SetScalarOpacity(opacity)
    prop.SetInterpolationTypeToLinear()
    prop.ShadeOff()
    volume = vtkVolume()
    volume.SetMapper(mapper)
    volume.SetProperty(prop)
    renderer = vtkRenderer()
    renderer.AddVolume(volume)
    # VolumeDrawingBench's view: the eye 4 half-edges from the centre at a
    # 30 degree view angle, looking down 20 degrees onto the volume.
    centre = (edge - 1) / 2.0
    camera = renderer.GetActiveCamera()
    camera.SetFocalPoint(centre, centre, centre)
    camera.SetPosition(centre, centre, centre + 4.0 * centre)
    camera.SetViewUp(0.0, 1.0, 0.0)
    camera.SetViewAngle(30.0)
    camera.Elevation(20.0)
    camera.OrthogonalizeViewUp()
    renderer.ResetCameraClippingRange()
    window = vtkRenderWindow()
    window.SetSize(frame, frame)
    window.AddRenderer(renderer)
    window.Render()
    window.WaitForCompletion()
    for line in window.ReportCapabilities().splitlines():
        if line.startswith("OpenGL renderer string"):
            print(line, flush=True)
    times = []
    end = time.perf_counter() + seconds
    while time.perf_counter() < end or len(times) < 5:
        # A degree to and fro: each frame is a new view, all of them
        # within a degree of VolumeDrawingBench's.
        camera.Azimuth(1.0 if len(times) % 2 == 0 else -1.0)
        start = time.perf_counter()
        window.Render()
        window.WaitForCompletion()
        times.append(time.perf_counter() - start)
    times.sort()
    print("mip frames %d, median %.1f ms, mean %.1f ms" % (len(times), 1000 * times[len(times) // 2],
                                                          1000 * sum(times) / len(times)), flush=True)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in ("tiff8", "mip"):
        sys.exit(__doc__)
    if sys.argv[1] == "tiff8":
        tiff8(int(sys.argv[2]) if len(sys.argv) > 2 else 3)
    else:
        mip(float(sys.argv[2]) if len(sys.argv) > 2 else 5.0)
