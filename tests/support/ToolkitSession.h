#pragma once

// The toolkit started with the program's application object, its locale, images and names, as
// the program starts it but without its windows: for tests and benchmarks of real windows.
// The stock busy cursor stands in for the program's own. Ends the toolkit when it goes.
class ToolkitSession
{
public:
    ToolkitSession(int& argc, char** argv);
    ~ToolkitSession();
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;

    // False when the toolkit could not start, as with no display.
    bool Started() const { return m_started; }

private:
    bool m_started;
};
