// Repairs made to a parsed COLLADA document before anything is read from it: authoring tools bend
// the schema in known ways, and the readers assume the regular form. Elements and attributes are
// added or changed in memory, never removed; each repair is announced as a DOM warning.

#include "ts/collada/colladaUtils.h"

#include "core/util/str.h"
#include "math/mMatrix.h"

#include <dae.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeSIDResolver.h>
#include <dae/daeURI.h>
#include <dom/domImage.h>

#include <cctype>
#include <map>
#include <string>
#include <strings.h>

using namespace ColladaDOM141;
using ColladaUtils::childrenNamed;
using ColladaUtils::named;

namespace
{
// Goes through whichever handler the DOM has installed; the loader's database() installs the one
// that prints on the console.
void warn(const String& text)
{
   daeErrorHandler::get()->handleWarning(text.chars());
}

/// Every child of that name of every 'library' child of the root, in document order.
std::vector<daeElement*> libraryItems(daeElement* root, const char* library, const char* item)
{
   std::vector<daeElement*> out;
   // Only direct children count: an animation nested inside another animation is not listed, so
   // callers that need those must descend themselves.
   for (daeElement* lib : childrenNamed(root, library))
      for (daeElement* element : childrenNamed(lib, item))
         out.push_back(element);
   return out;
}

/// The <init_from> texts of images as written, by image id, for the texts the DOM's URI reader
/// drops (it refuses backslashes).
std::map<std::string, std::string> gWrittenImageUris;

/// The value of attribute 'name' inside the tag text [begin, end); empty without one.
std::string tagAttribute(const std::string& text, size_t begin, size_t end, const char* name)
{
   const std::string key = std::string(name) + "=";
   // A match counts only after white space, so looking for "id" in <image sid="a" id="b"> passes
   // over the end of "sid=" and answers b. The equals sign must follow the name directly.
   for (size_t at = text.find(key, begin); at != std::string::npos && at < end; at = text.find(key, at + 1))
   {
      if (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1])) || at + key.size() >= end)
         continue;
      const char quote = text[at + key.size()];
      if (quote != '"' && quote != '\'')
         continue;
      const size_t close = text.find(quote, at + key.size() + 1);
      if (close == std::string::npos || close >= end)
         return std::string();
      // With the key at 7 and "id=" 3 long, the quote is at 10 and the value starts at 11; a
      // closing quote at 15 gives 15 - 7 - 3 - 1 = 4 characters.
      return text.substr(at + key.size() + 1, close - at - key.size() - 1);
   }
   return std::string();
}

// A null element has an empty id, so messages can be built without a test first.
std::string idOf(daeElement* element)
{
   return element ? element->getAttribute("id") : std::string();
}

// Looks a reference up from 'container'; an empty reference is answered with null without asking
// the resolver.
daeElement* resolveSid(const std::string& ref, daeElement* container)
{
   return ref.empty() ? nullptr : daeSidRef(ref, container).resolve().elt;
}

/// Adds <extra><technique profile="..."> to the element and answers the technique.
daeElement* addTechnique(daeElement* element, const char* profile)
{
   daeElement* extra = element->add("extra");
   daeElement* technique = extra ? extra->add("technique") : nullptr;
   if (technique)
      technique->setAttribute("profile", profile);
   return technique;
}
} // namespace

// Works on the raw text before the DOM parses it: texts with backslashes are remembered by image
// id, then changed in place to forward slashes. fixImageUris later looks the remembered text up by
// the same id.
void ColladaUtils::keepWrittenImageUris(std::string& text)
{
   // Texts left by a document that failed to parse, and so never reached the end of fixDocument,
   // are dropped here.
   gWrittenImageUris.clear();
   static const char kOpen[] = "<init_from>";
   static const char kClose[] = "</init_from>";
   for (size_t tag = text.find("<image"); tag != std::string::npos; tag = text.find("<image", tag + 1))
   {
      const size_t after = tag + 6;
      // The character after "<image" must end the name, or a longer element name that begins the
      // same way would be taken for an image.
      if (after >= text.size() || !(std::isspace(static_cast<unsigned char>(text[after])) || text[after] == '>'))
         continue;
      const size_t tagEnd = text.find('>', after);
      if (tagEnd == std::string::npos)
         return;
      // A self-closed image has no content; searching on from it would find the <init_from> of a
      // later image.
      if (text[tagEnd - 1] == '/')
         continue;
      const size_t imageEnd = text.find("</image>", tagEnd);
      const size_t open = text.find(kOpen, tagEnd);
      // The <init_from> must open before this image closes, otherwise it belongs to another one.
      if (imageEnd == std::string::npos || open == std::string::npos || open > imageEnd)
         continue;
      const size_t begin = open + sizeof(kOpen) - 1;
      const size_t close = text.find(kClose, begin);
      if (close == std::string::npos || close > imageEnd)
         continue;
      const std::string id = tagAttribute(text, tag, tagEnd, "id");
      const std::string written = text.substr(begin, close - begin);
      // Without an id the text could not be found again, and without a backslash there is nothing
      // to keep.
      if (id.empty() || written.find('\\') == std::string::npos)
         continue;
      // When two images share an id, the later text replaces the earlier one.
      gWrittenImageUris[id] = written;
      // One character replaces one character, so the text keeps its length and the search goes on
      // from valid positions. For example maps\wood.png becomes maps/wood.png.
      for (size_t i = begin; i < close; i++)
         if (text[i] == '\\')
            text[i] = '/';
   }
}

// Follows profile_COMMON, technique, then the first shading element in the order lambert, phong,
// blinn. The answer is null when any step is missing, also when the shading element found has no
// <diffuse>.
daeElement* ColladaUtils::findDiffuseInput(daeElement* effect)
{
   daeElement* profile = effect ? effect->getChild("profile_COMMON") : nullptr;
   daeElement* technique = profile ? profile->getChild("technique") : nullptr;
   if (!technique)
      return nullptr;
   for (const char* kind : {"lambert", "phong", "blinn"})
      if (daeElement* shading = technique->getChild(kind))
         return shading->getChild("diffuse");
   return nullptr;
}

// Rebuilds the chain a reader expects between a texture and its image. A texture "wood" that names
// the image directly becomes "wood-sampler"; that sampler's source names "wood-surface", and the
// surface's <init_from> names the image "wood".
void ColladaUtils::fixDiffuseImageTextures(daeElement* root)
{
   for (daeElement* effect : libraryItems(root, "library_effects", "effect"))
   {
      daeElement* input = findDiffuseInput(effect);
      daeElement* texture = input ? input->getChild("texture") : nullptr;
      if (!texture)
         continue;
      const std::string target = texture->getAttribute("texture");
      // A reference that resolves to anything but an image, or to nothing, is left as it is.
      if (!named(resolveSid(target, effect), "image"))
         continue;
      warn(String::formatted("Fixup %s <diffuse>.<texture> pointing at <image> instead of <sampler2D>",
                             idOf(effect).c_str()));
      // Surely present: findDiffuseInput reached the texture through this same element.
      daeElement* profile = effect->getChild("profile_COMMON");
      daeElement* samplerParam = profile->add("newparam");
      daeElement* surfaceParam = profile->add("newparam");
      if (!samplerParam || !surfaceParam)
         continue;
      samplerParam->setAttribute("sid", (target + "-sampler").c_str());
      daeElement* sampler = samplerParam->add("sampler2D");
      daeElement* source = sampler ? sampler->add("source") : nullptr;
      if (source)
         source->setCharData(target + "-surface");

      surfaceParam->setAttribute("sid", (target + "-surface").c_str());
      daeElement* surface = surfaceParam->add("surface");
      if (surface)
      {
         surface->setAttribute("type", "2D");
         if (daeElement* initFrom = surface->add("init_from"))
            initFrom->setCharData(target);
         if (daeElement* format = surface->add("format"))
            format->setCharData("A8R8G8B8");
      }
      // The texture is redirected last, once both parameters exist; 'target' is a copy, so the
      // names built from it stay the same throughout.
      texture->setAttribute("texture", (target + "-sampler").c_str());
   }
}

// Puts image references into a form the URI reader accepts. The URI is changed in place inside the
// DOM, so later readers see the repaired value.
void ColladaUtils::fixImageUris(daeElement* root)
{
   for (daeElement* image : libraryItems(root, "library_images", "image"))
   {
      domImage::domInit_from* initFrom = daeSafeCast<domImage::domInit_from>(image->getChild("init_from"));
      if (!initFrom)
         continue;
      daeURI& uri = initFrom->getValue();
      std::string written = uri.originalStr();
      const auto kept = gWrittenImageUris.find(idOf(image));
      // The parsed text already has its slashes changed by keepWrittenImageUris; the remembered
      // one still has the backslashes, which triggers the warning and shows the user what the
      // document really says.
      if (kept != gWrittenImageUris.end())
         written = kept->second;
      if (written.find('\\') != std::string::npos)
      {
         warn(String::formatted("Fixup invalid URI in %s: \"%s\"", idOf(image).c_str(), written.c_str()));
         std::string slashed = written;
         for (char& c : slashed)
            if (c == '\\')
               c = '/';
         uri.set(slashed);
      }
      // "file://name": a relative file name the URI grammar reads as a host.
      if (uri.scheme() == "file" && uri.pathFile().empty() && !uri.authority().empty())
      {
         warn(String::formatted("Fixup invalid URI in %s: \"%s\"", idOf(image).c_str(),
                                uri.originalStr().c_str()));
         const std::string authority = uri.authority();
         uri.set(authority);
      }
   }
}

// For documents of certain exporters, states the transparency mode that they leave out. Without
// the attribute COLLADA takes A_ONE, where alpha 1 is opaque; under RGB_ZERO a black colour is
// opaque instead.
void ColladaUtils::fixTransparentMode(daeElement* root)
{
   std::string tool;
   if (daeElement* asset = root ? root->getChild("asset") : nullptr)
      for (daeElement* contributor : childrenNamed(asset, "contributor"))
         if (daeElement* authoring = contributor->getChild("authoring_tool"))
         {
            tool = authoring->getCharData();
            // The first contributor that names a tool decides; later ones are not looked at.
            break;
         }
   bool known = false;
   // The name may stand anywhere in the tool's text, with exact case, so a version number before
   // or after it does no harm.
   for (const char* name :
        {"FBX COLLADA exporter", "Google SketchUp", "Illusoft Collada Exporter", "FCollada"})
      known = known || tool.find(name) != std::string::npos;
   if (!known)
      return;
   for (daeElement* effect : libraryItems(root, "library_effects", "effect"))
   {
      daeElement* profile = effect->getChild("profile_COMMON");
      daeElement* technique = profile ? profile->getChild("technique") : nullptr;
      if (!technique)
         continue;
      daeElement* transparent = nullptr;
      for (const char* kind : {"constant", "lambert", "phong", "blinn"})
         if (daeElement* shading = technique->getChild(kind))
         {
            transparent = shading->getChild("transparent");
            // The first shading element found ends the search even when it has no <transparent>.
            break;
         }
      // A mode the document states itself is respected.
      if (!transparent || transparent->isAttributeSet("opaque"))
         continue;
      warn(String::formatted("Setting <transparent> \"opaque\" attribute to RGB_ZERO for %s <effect>",
                             idOf(effect).c_str()));
      transparent->setAttribute("opaque", "RGB_ZERO");
   }
}

// Only reports: the document is not changed and the import goes on.
void ColladaUtils::checkBindShapeMatrices(daeElement* root)
{
   for (daeElement* controller : libraryItems(root, "library_controllers", "controller"))
   {
      daeElement* skin = controller->getChild("skin");
      daeElement* bind = skin ? skin->getChild("bind_shape_matrix") : nullptr;
      if (!bind)
         continue;
      const std::vector<double> values = numbersOf(bind);
      MatrixF matrix = matrixFromArray(values.data(), values.size());
      // fullInverse works on the local matrix and is called for its answer alone.
      if (!matrix.fullInverse())
         warn(String::formatted("<bind_shape_matrix> in %s <controller> is not invertible (may cause "
                                "problems with skinning)",
                                idOf(controller).c_str()));
   }
}

// Makes the <vertex_weights> of a skin use the same joint names as its <joints>, for documents
// whose weights point at a list of numbers.
void ColladaUtils::fixJointSources(daeElement* root)
{
   for (daeElement* controller : libraryItems(root, "library_controllers", "controller"))
   {
      daeElement* skin = controller->getChild("skin");
      daeElement* weights = skin ? skin->getChild("vertex_weights") : nullptr;
      if (!weights)
         continue;
      daeElement* jointsInput = nullptr;
      for (daeElement* input : childrenNamed(skin->getChild("joints"), "input"))
         if (input->getAttribute("semantic") == "JOINT")
         {
            jointsInput = input;
            break;
         }
      // Without a JOINT input under <joints> there are no names to take over.
      if (!jointsInput)
         continue;
      for (daeElement* input : childrenNamed(weights, "input"))
      {
         if (input->getAttribute("semantic") != "JOINT")
            continue;
         daeElement* source = resolveUrl(input, input->getAttribute("source").c_str());
         // Joints given by number instead of by name take the names of the <joints> input.
         if (named(source, "source") && source->getChild("float_array"))
            input->setAttribute("source", jointsInput->getAttribute("source").c_str());
      }
   }
}

// Gives a document with animations but no clip one clip that plays them all, so that scanScene,
// which makes sequences from clips only, finds something.
void ColladaUtils::addCyclicClip(daeElement* root)
{
   if (!libraryItems(root, "library_animation_clips", "animation_clip").empty())
      return;
   const std::vector<daeElement*> animations = libraryItems(root, "library_animations", "animation");
   if (animations.empty())
      return;
   warn("Creating cyclic animation clip to hold all animations");
   daeElement* library = root->getChild("library_animation_clips");
   // An empty clip library already in the document is reused.
   if (!library)
      library = root->add("library_animation_clips");
   daeElement* clip = library ? library->add("animation_clip") : nullptr;
   if (!clip)
      return;
   clip->setAttribute("name", "ambient");
   clip->setAttribute("id", "dummy_ambient_clip");
   clip->setAttribute("start", "0");
   // The end is left at 0 because scanScene replaces a clipEnd of 0 by the time of the latest key
   // among the clip's curves.
   clip->setAttribute("end", "0");
   for (size_t n = 0; n < animations.size(); n++)
   {
      daeElement* animation = animations[n];
      // The instance refers to its animation by id, so one is made up where it is missing. The
      // number is the position in the list: a third animation without an id gets
      // "dummy-animation-id2".
      if (idOf(animation).empty())
         animation->setAttribute("id", String::formatted("dummy-animation-id%d", S32(n)).chars());
      if (daeElement* instance = clip->add("instance_animation"))
      {
         std::string url(1, '#');
         url += idOf(animation);
         instance->setAttribute("url", url.c_str());
      }
   }
   daeElement* technique = addTechnique(clip, "Korvex");
   if (daeElement* cyclic = technique ? technique->add("cyclic") : nullptr)
      cyclic->setCharData("1");
}

// Creates the element a visibility channel wants to drive when the document animates a node's
// visibility without declaring it.
void ColladaUtils::addVisibilityTargets(daeElement* animation)
{
   static const char kSuffix[] = "/visibility";
   const size_t suffixLength = sizeof(kSuffix) - 1;
   for (daeElement* channel : childrenNamed(animation, "channel"))
   {
      if (!named(resolveUrl(channel, channel->getAttribute("source").c_str()), "sampler"))
         continue;
      const std::string target = channel->getAttribute("target");
      // A target that already resolves needs nothing. Otherwise it must end in "/visibility", in
      // any case; the length test comes first so that the pointer cannot fall before the text.
      if (resolveSid(target, channel) || target.size() < suffixLength ||
          strcasecmp(target.c_str() + target.size() - suffixLength, kSuffix) != 0)
         continue;
      // What precedes the suffix names the node: "Cube/visibility" has 15 characters, the suffix
      // 11, so the first 4, "Cube", are looked up.
      daeElement* node = resolveSid(target.substr(0, target.size() - suffixLength), channel);
      if (!named(node, "node"))
         continue;
      warn(String::formatted("Creating missing visibility animation target: %s", target.c_str()));
      // An element that merely lacks the sid is given one; a new one is added only where the node
      // has none below it.
      if (daeElement* existing = node->getDescendant("visibility"))
         existing->setAttribute("sid", "visibility");
      else if (daeElement* technique = addTechnique(node, "FCOLLADA"))
         if (daeElement* visibility = technique->add("visibility"))
         {
            visibility->setAttribute("sid", "visibility");
            visibility->setCharData("");
         }
   }
   // fixDocument passes only the animations directly under the library, so nested ones are reached
   // by this recursion.
   for (daeElement* nested : childrenNamed(animation, "animation"))
      addVisibilityTargets(nested);
}

// Runs every repair once on a freshly parsed document. fixImageUris must come before the
// remembered texts are cleared at the end.
void ColladaUtils::fixDocument(daeElement* root)
{
   if (!root)
      return;
   fixDiffuseImageTextures(root);
   fixImageUris(root);
   fixTransparentMode(root);
   checkBindShapeMatrices(root);
   fixJointSources(root);
   // Runs before any clip is read; it also gives ids to the animations that lack one.
   addCyclicClip(root);
   for (daeElement* animation : libraryItems(root, "library_animations", "animation"))
      addVisibilityTargets(animation);
   gWrittenImageUris.clear();
}
