// The parts of the simulated camera beyond the settings the model keeps itself.
// A page that needs more of the camera adds its part here: one line.

#include "cameramodel.h"
#include "copycamera.h"
#include "debugcamera.h"
#include "defectcamera.h"
#include "easy2camera.h"
#include "linecamera.h"

namespace h7q8::sim {

std::vector<std::unique_ptr<CameraPart>> MakeCameraParts()
{
    std::vector<std::unique_ptr<CameraPart>> parts;
    parts.push_back(std::make_unique<DefectCamera>());
    parts.push_back(std::make_unique<Easy2Camera>());
    parts.push_back(std::make_unique<CopyCamera>());
    parts.push_back(std::make_unique<LineCamera>());
    parts.push_back(std::make_unique<DebugCamera>());
    return parts;
}

} // namespace h7q8::sim
