const vec3 LumaWeights = vec3(0.299, 0.587, 0.114);
