/*
 * Hands the toolkit a new MyLogGui, which the toolkit then owns.
 */
#include "app/MyAppTraits.h"

#include "app/MyLogGui.h"

wxLog* MyAppTraits::CreateLogTarget()
{
    return new MyLogGui;
}
