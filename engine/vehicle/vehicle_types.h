#pragma once
namespace eng {
// Describes TruckController and SteeringWheel to the inspector, so content files tune a truck
// ("TruckController.maxSpeed", "TruckController.wheels", ...). Safe to call more than once.
void registerVehicleTypes();
}  // namespace eng
