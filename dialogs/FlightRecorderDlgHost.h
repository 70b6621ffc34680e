#pragma once
// What the flight recorder dialog needs of the program: the road of its
// commands to the recorder, the dataset's name (proposed for storyboards
// and movies) and the settings that keep the data folder. The main frame
// implements it; tests give a fake that plays the recorder.

#include <string>

struct FlightRecorderData;
class UserSettings;

class FlightRecorderDlgHost {
public:
    virtual void sendFlightRecorderCommand(int command, const FlightRecorderData& record) = 0;
    virtual std::wstring getDatasetName() const = 0;
    virtual UserSettings& getUserSettings() = 0;

protected:
    FlightRecorderDlgHost() = default;
    FlightRecorderDlgHost(const FlightRecorderDlgHost&) = default;
    FlightRecorderDlgHost& operator=(const FlightRecorderDlgHost&) = default;
    ~FlightRecorderDlgHost() = default;
};
