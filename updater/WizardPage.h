// The wizard's pages, in the order of its tab layout.
#pragma once

enum WizardPage {
    WizardPageConnecting = 0,
    WizardPageNewVersion = 1,
    WizardPageDownloading = 2,
    WizardPageInstalling = 3,
    WizardPageSuccess = 4,
    WizardPageNewest = 5,
};
