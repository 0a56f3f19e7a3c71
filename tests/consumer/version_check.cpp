// Built with nothing but pkg-config's flags for ecrwizard.
#include <ecrwizard/ecrwizard.h>

#include <cstdio>
#include <cstring>

int main()
{
    std::printf("%s\n", EcrWizardVersion());
    return std::strcmp(EcrWizardVersion(), ECRWIZARD_VERSION_STRING) == 0 ? 0 : 1;
}
