// Gives a library target a source while its module holds none yet.
namespace talonfell { [[maybe_unused]] static int module_anchor = 0; }
