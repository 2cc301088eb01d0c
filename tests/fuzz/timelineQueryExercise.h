#pragma once

// The unit timeline's reads of a shape, run over every sequence of a shape that a reader accepted:
// node keys, poses, root motion, rise points and the frames of program events. Sequence data is
// outside input to them: none of these may read outside the shape's arrays.

#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "ts/tsShape.h"

#include <cmath>

namespace TimelineFuzz
{
inline void exerciseTimelineQueries(const TSShape& shape)
{
   Timeline timeline;
   timeline.shape = &shape;
   timeline.lookUpNodes();
   const U32 sequences = shape.anim().sequences.size() < 32 ? shape.anim().sequences.size() : 32;
   const S32 nodes = S32(shape.nodes.size() < 64 ? shape.nodes.size() : 64);
   for (U32 s = 0; s < sequences; s++)
   {
      const TSShape::Sequence& sequence = shape.anim().sequences[s];
      const StringTableEntry name = shape.nameAt(sequence.nameIndex);
      SequenceInfo info;
      timeline.sequenceInfo(name, info);
      Point2F delta;
      timeline.totalLoco(name, &delta);
      timeline.locoProfile(name);
      // The parts of a variant entry measured on this sequence, over spans that play none, some
      // and more than all of it.
      AnimVariantRecord record;
      record.entries.increment();
      measureAnimEntry(record.entries.last(), timeline, name);
      record.entries.last().ballTime = info.duration * 0.5f;
      Interstate state;
      for (F32 span : {-10.0f, 0.0f, info.duration * 0.4f, info.duration * 3.0f})
      {
         state.startTime = 0.0f;
         state.endTime = span;
         for (S32 mode = 0; mode <= 4; mode++)
            timeline.locoProfile(name, &record, &state, mode);
      }
      timeline.blendedLoco(record, &state, 0.5f, 3);
      animDataChangePoint(&shape, name);
      const S32 keys[] = {-1, 0, sequence.numKeyframes / 2, sequence.numKeyframes - 1, sequence.numKeyframes};
      for (S32 node = -1; node < nodes; node++)
         for (S32 key : keys)
         {
            Point3F position;
            RotationQuatF rotation;
            timeline.nodeTranslationAtKeyframe(S32(s), node, key, position);
            timeline.nodePoseAtKeyframe(name, node, key, node % 2 == 0, position, rotation);
         }
      AnimProgramEvent event;
      event.single.name = name;
      event.looping = U8(s % 2);
      AnimSource source = event.single;
      for (F32 x : {-100.0f, 0.0f, 33.0f, info.duration, 1.0e7f})
      {
         const AnimProgramEvent::Frame frame = event.frameAt(info, x, source, true, nullptr);
         if (info.numKeyframes > 0 && (frame.keyframe < 0 || frame.keyframe >= info.numKeyframes ||
                                       frame.nextKeyframe < 0 || frame.nextKeyframe >= info.numKeyframes))
            std::abort();
         if (!std::isfinite(frame.fraction) || !std::isfinite(event.animTimeAt(info, x, source, 0.0f, true)))
            std::abort();
      }
      timeline.animProgram.push_back(event);
   }
   for (F32 t : {0.0f, 50.0f, 5000.0f})
      timeline.positionAt(t);
}
} // namespace TimelineFuzz
