// Rewrites a storyboard as a build of Dravo writes it that also stores
// transfer functions through pointers somewhere (the oldest key frames held
// theirs so). The archive library then tracks every transfer function it
// writes: the first one of the storyboard introduces its class as tracked,
// and each later one carries an object number but no class.
// Usage: tracking_storyboard_writer IN OUT
// Reads the storyboard IN with the program's reader and writes it to OUT.
// Run it in the test's environment: the scene reads its settings.

#include "FakeAppServices.h"
#include "StoryboardArchive.h"
#include "TransferFunctionArchive.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tracking_storyboard_writer IN OUT\n";
        return 2;
    }
    try {
        dravo::test::FakeAppServices app;
        {
            // The pointer that makes the library track the class.
            std::ostringstream elsewhere;
            boost::archive::xml_oarchive archive(elsewhere);
            const TransferFunction function(TransferFunction::VA);
            const TransferFunction* pointer = &function;
            archive << boost::serialization::make_nvp("transFunct", pointer);
        }
        FlightRecStoryboard storyboard;
        std::ifstream in(argv[1], std::ios::binary);
        readStoryboard(in, storyboard);
        std::ofstream out(argv[2], std::ios::binary);
        writeStoryboard(out, storyboard);
        out.close();
        if (!out) {
            std::cerr << "cannot write " << argv[2] << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
