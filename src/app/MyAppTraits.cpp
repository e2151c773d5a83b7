#include "MyAppTraits.h"

#include "MyLogGui.h"

wxLog* MyAppTraits::CreateLogTarget()
{
    return new MyLogGui;
}
