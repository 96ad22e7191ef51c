// Keeps util_ui a valid library until its first routine lands.
namespace util { void uiPlaceholder() {} }
