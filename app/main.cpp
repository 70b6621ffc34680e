#include "CVolRenderApp.h"

// The application object lives for the whole run: its settings records read
// their registry sections now and write them back at exit.
CVolRenderApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
